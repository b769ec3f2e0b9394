#pragma once

#include "datatool/datacsv.h"

#include <optional>
#include <QList>

namespace vellacort::datatool {

// What is wrong in a record file, each fault found in one place and said one
// way, for dump, which refuses it, and check, which reports it. The line of a
// problem is the record number, its column the byte in the record.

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
