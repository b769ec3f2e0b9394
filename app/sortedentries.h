#pragma once

#include "data/loaders.h"

class QComboBox;
class QListWidget;

namespace vellacort {

// The terrain list as the loaders fill it: entries inserted in the order of
// their text (letter case aside), each carrying its number as item data and,
// for a screen reader, its text without the record's padding.
class ComboEntries : public EntryList {
public:
    explicit ComboEntries(QComboBox *combo) : m_combo(combo) {}
    void clear() override;
    void addEntry(const QString &text, int number) override;

private:
    QComboBox *m_combo;
};

// The special-resource list, the same way; emptying it is not a click on it.
class ListEntries : public EntryList {
public:
    explicit ListEntries(QListWidget *list) : m_list(list) {}
    void clear() override;
    void addEntry(const QString &text, int number) override;

private:
    QListWidget *m_list;
};

} // namespace vellacort
