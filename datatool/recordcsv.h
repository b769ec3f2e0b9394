#pragma once

#include "data/records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellacort::datatool {

// The records of the two files, in either form.
struct DataTables {
    QList<TerrainRecord> terrains;
    QList<SpecialRecord> specials;
    QStringList notes;           // how a file was read when not as plain UTF-8, a line each
    QList<int> emptyTerrainRows; // the lines of terrain.csv emptied between its records
};

inline const QString kTerrainCsv = QStringLiteral("terrain.csv");
inline const QString kSpecialCsv = QStringLiteral("special.csv");

// The header rows: the records' fields in their order.
extern const QStringList kTerrainColumns;
extern const QStringList kSpecialColumns;

// terrain.csv may end in the names of the specials its numbers point to, so
// that a sorted special.csv is noticed; dump writes them, build checks them.
// They are the fields' namesColumn, in the fields' order.
extern const QStringList kSpecialNameColumns;

// The header row, then one line per record; names without their padding.
// Each terrain's line ends in the names of its specials.
QByteArray terrainCsv(const QList<TerrainRecord> &terrains, const QList<SpecialRecord> &specials);
QByteArray specialCsv(const QList<SpecialRecord> &specials);

} // namespace vellacort::datatool
