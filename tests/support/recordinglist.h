#pragma once

#include "data/loaders.h"

#include <QList>
#include <QPair>

namespace vellacort::test {

// An entry list that keeps what the loaders put in it, in insertion order.
struct RecordingList : EntryList {
    QList<QPair<QString, int>> entries;
    int clears = 0;
    void clear() override
    {
        ++clears;
        entries.clear();
    }
    void addEntry(const QString &text, int number) override { entries.append({text, number}); }
};

} // namespace vellacort::test
