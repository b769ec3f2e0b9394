#include "app/sortedentries.h"

#include "data/records.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace vellacort {
namespace {

// Where an entry goes in a list kept sorted by text.
template <typename Text> int sortedPosition(int count, Text textAt, const QString &text)
{
    int row = 0;
    while (row < count && QString::compare(textAt(row), text, Qt::CaseInsensitive) <= 0)
        ++row;
    return row;
}

} // namespace

void ComboEntries::clear()
{
    m_combo->clear();
}

void ComboEntries::addEntry(const QString &text, int number)
{
    const bool noneSelected = m_combo->currentIndex() < 0;
    const int row =
        sortedPosition(m_combo->count(), [this](int i) { return m_combo->itemText(i); }, text);
    m_combo->insertItem(row, text, number);
    // Read to the user without the blanks that pad a name to its record's
    // width (a braille display would show them); the text shown keeps them.
    m_combo->setItemData(row, unpadded(text), Qt::AccessibleTextRole);
    // A combo selects its first entry by itself; the list starts unselected.
    if (noneSelected) m_combo->setCurrentIndex(-1);
}

void ListEntries::clear()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
}

void ListEntries::addEntry(const QString &text, int number)
{
    const int row =
        sortedPosition(m_list->count(), [this](int i) { return m_list->item(i)->text(); }, text);
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, number);
    item->setData(Qt::AccessibleTextRole, unpadded(text));
    m_list->insertItem(row, item);
}

} // namespace vellacort
