#pragma once

#include "data/records.h"
#include "datatool/problem.h"

#include <QList>
#include <QStringList>

namespace vellacort::datatool {

// What replacing a record file changes, against its current bytes, record by
// record: a line for each record changed (its number and name, each field
// changed with old → new, and whether the name's change looks like a
// spreadsheet's retyping), for each record added and each removed.
struct FileChanges {
    QString file; // as messages show it
    QStringList lines;
    int changed = 0; // records
    int added = 0;
    int removed = 0;
    int droppedBytes = 0; // of a partial record at the end

    bool any() const { return changed || added || removed || droppedBytes; }
    // "Terrain.dat: 1 record changed, 2 added", "Special.dat: nothing changed".
    QString summary() const;
};

FileChanges terrainChanges(const NamedBytes &current, const QList<TerrainRecord> &records);
FileChanges specialChanges(const NamedBytes &current, const QList<SpecialRecord> &records);

} // namespace vellacort::datatool
