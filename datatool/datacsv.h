#pragma once

#include "data/records.h"

#include <array>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellacort::datatool {

// Something wrong in a file: "file:line:column: message", or "file: message"
// when it concerns the file as a whole (line 0). In a record file the line is
// the record number and the column the byte in the record, both from 1.
struct Problem {
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    QString text() const;
};

// A file's contents and the name that problems show for it.
struct NamedBytes {
    QString shown;
    QByteArray bytes;
};

struct DataTables {
    QList<TerrainRecord> terrains;
    QList<SpecialRecord> specials;
    QStringList notes; // how a file was read when not as plain UTF-8, a line each
};

inline const QString kTerrainCsv = QStringLiteral("terrain.csv");
inline const QString kSpecialCsv = QStringLiteral("special.csv");

// The header rows: the records' fields in their order.
extern const QStringList kTerrainColumns;
extern const QStringList kSpecialColumns;

// The header row, then one line per record; names without their padding.
// Each terrain's line ends in the names of its specials.
QByteArray terrainCsv(const QList<TerrainRecord> &terrains, const QList<SpecialRecord> &specials);
QByteArray specialCsv(const QList<SpecialRecord> &specials);

// The records two CSV files hold. Every problem in them goes to `problems`;
// the records are complete only when there is none. A name that looks
// double-encoded is a problem unless `keepNames`.
DataTables parseCsvFiles(const NamedBytes &terrain, const NamedBytes &special,
                         QList<Problem> &problems, bool keepNames = false);

// The records of two record files, refusing into `problems` what their CSV
// form could not give back byte for byte: a partial record, a name that is
// not printable Windows-1252 text, and what parseCsvFiles refuses (no record,
// a special number that names no record).
DataTables decodeDatFiles(const NamedBytes &terrain, const NamedBytes &special,
                          QList<Problem> &problems);

QByteArray terrainDat(const QList<TerrainRecord> &terrains);
QByteArray specialDat(const QList<SpecialRecord> &specials);

// Shared by every command that judges names and special numbers.
bool isControl(char32_t c);
// "U+0007".
QString codePoint(char32_t c);
// A name fit for a message: unpadded, control characters shown as '?'.
QString visible(const QString &name);
// Sorts problems by line and column, keeping their order otherwise.
void sortByPosition(QList<Problem> &problems);
// A name as dump writes it and build reads it: the record's name without
// its padding.
QString unpadded(const QString &name);
// The special numbers of a terrain record, the first and the second.
inline constexpr std::array<const NumberField<TerrainRecord> *, 2> kSpecialNumbers = {
    &numberField(&TerrainRecord::FirstSpecial), &numberField(&TerrainRecord::SecondSpecial)};
// What is wrong with a terrain's first or second special number when the
// special file `specialFile` holds `count` records, or nothing: the first
// names a record, the second one too or is 0 for none.
std::optional<QString> specialNumberFault(const NumberField<TerrainRecord> &field, int value,
                                          int count, const QString &specialFile);

} // namespace vellacort::datatool
