#pragma once

#include "datatool/problem.h"
#include "datatool/recordcsv.h"

#include <QList>

namespace vellacort::datatool {

// The records two CSV files hold. Every problem in them goes to `problems`,
// each file's in the order of its lines, terrain.csv first; the records are
// complete only when there is none. A name that looks double-encoded is a
// problem unless `keepNames`.
DataTables parseCsvFiles(const NamedBytes &terrain, const NamedBytes &special,
                         QList<Problem> &problems, bool keepNames = false);

} // namespace vellacort::datatool
