#pragma once

#include "data/records.h"
#include "datatool/problem.h"

#include <array>
#include <optional>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// What is wrong in records, each fault found in one place and said one way:
// for dump, which refuses it, check, which reports it, and, for what records
// read from CSV can have wrong too, build. The line of a problem in a record
// file is the record number, its column the byte in the record.

// The special numbers of a terrain record, the first and the second.
inline constexpr std::array<const NumberField<TerrainRecord> *, 2> kSpecialNumbers = {
    &numberField(&TerrainRecord::FirstSpecial), &numberField(&TerrainRecord::SecondSpecial)};

// What is wrong with a terrain's first or second special number when the
// special file `specialFile` holds `count` records, or nothing: the first
// names a record, the second one too or is 0 for none.
std::optional<QString> specialNumberFault(const NumberField<TerrainRecord> &field, int value,
                                          int count, const QString &specialFile);

// The whole records of a file, decoded; a partial one at its end is left out.
template <typename Record> QList<Record> wholeRecords(QByteArrayView bytes)
{
    QList<Record> records;
    for (qsizetype at = 0; at + Record::kLength <= bytes.size(); at += Record::kLength)
        records << decodeRecord<Record>(bytes.sliced(at, Record::kLength));
    return records;
}

// A record at the end that is not whole.
std::optional<Problem> partialRecord(const NamedBytes &file, int recordLength);

// Each whole record whose name holds a byte that is not printable
// Windows-1252 text, at the first such byte.
QList<Problem> unprintableNames(const NamedBytes &file, int recordLength);

// Each special number of `terrains`, the records of `terrain` from the first
// on, that names no whole record of `special`.
QList<Problem> specialNumberFaults(const NamedBytes &terrain, const QList<TerrainRecord> &terrains,
                                   const NamedBytes &special);

} // namespace vellacort::datatool
