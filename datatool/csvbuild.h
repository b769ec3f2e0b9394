#pragma once

#include "datatool/problem.h"
#include "datatool/recordcsv.h"

#include <QList>
#include <QSet>

namespace vellacort::datatool {

// The names the double-encoding guess leaves alone: every name with
// --keep-names, else those the record file being replaced holds already,
// which no spreadsheet made. Unpadded.
struct KeptNames {
    bool all = false;
    QSet<QString> terrains;
    QSet<QString> specials;
};

// The records two CSV files hold. Every problem in them goes to `problems`,
// each file's in the order of its lines, terrain.csv first; the records are
// complete only when there is none. A name that looks double-encoded is a
// problem unless `kept`.
DataTables parseCsvFiles(const NamedBytes &terrain, const NamedBytes &special,
                         QList<Problem> &problems, const KeptNames &kept = {});

} // namespace vellacort::datatool
