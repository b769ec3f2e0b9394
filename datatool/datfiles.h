#pragma once

#include "datatool/problem.h"
#include "datatool/recordcsv.h"

#include <QByteArray>
#include <QList>

namespace vellacort::datatool {

// The records of two record files, refusing into `problems` what their CSV
// form could not give back byte for byte: a partial record, a name that is
// not printable Windows-1252 text, and what build refuses (no record, a
// special number that names no record).
DataTables decodeDatFiles(const NamedBytes &terrain, const NamedBytes &special,
                          QList<Problem> &problems);

QByteArray terrainDat(const QList<TerrainRecord> &terrains);
QByteArray specialDat(const QList<SpecialRecord> &specials);

} // namespace vellacort::datatool
