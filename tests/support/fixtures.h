/*
 * Builds terrain and special records from plain numbers and joins their encoded forms, in the
 * order given and with nothing between them, into the bytes of a data file. The record makers
 * narrow each int to 16 bits, and the file makers take the records these return.
 */
#pragma once

#include "data/records.h"

#include <initializer_list>
#include <QByteArray>

namespace vellacort::test {

inline TerrainRecord terrain(const QString &name, std::initializer_list<int> fields = {},
                             int first = 1, int second = 0)
{
    TerrainRecord r;
    r.Name = paddedName(name);
    // Values fill the fields in this order, at most six of them: {2, 1} sets Food to 2 and Shields
    // to 1, and the other four keep the record's defaults.
    std::int16_t *fieldPtrs[] = {&r.Food,        &r.Shields,  &r.Trade, &r.IrrigationBonus,
                                 &r.MiningBonus, &r.RoadBonus};
    int i = 0;
    for (int v : fields)
        *fieldPtrs[i++] = static_cast<std::int16_t>(v);
    r.FirstSpecial = static_cast<std::int16_t>(first);
    r.SecondSpecial = static_cast<std::int16_t>(second);
    return r;
}

inline SpecialRecord special(const QString &name, int food, int shields, int trade)
{
    SpecialRecord r;
    r.Name = paddedName(name);
    r.Food = static_cast<std::int16_t>(food);
    r.Shields = static_cast<std::int16_t>(shields);
    r.Trade = static_cast<std::int16_t>(trade);
    return r;
}

inline QByteArray terrainFile(std::initializer_list<TerrainRecord> records)
{
    QByteArray out;
    for (const auto &r : records)
        out += encodeTerrainRecord(r);
    return out;
}

inline QByteArray specialFile(std::initializer_list<SpecialRecord> records)
{
    QByteArray out;
    for (const auto &r : records)
        out += encodeSpecialRecord(r);
    return out;
}

// Eleven terrains named T01..T11 whose Food is their record number.
inline QByteArray numberedTerrains(int count = 11)
{
    // The number is padded to two digits, so record 5 is T05.
    QByteArray out;
    for (int n = 1; n <= count; ++n)
        out += encodeTerrainRecord(
            terrain(QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')), {n}));
    return out;
}

} // namespace vellacort::test
