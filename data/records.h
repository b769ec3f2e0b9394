#pragma once

#include <array>
#include <cstdint>
#include <QByteArrayView>
#include <QString>

namespace vellacort {

// One record of Terrain.dat: 26 bytes, a 10-byte space-padded name and eight
// little-endian 16-bit signed numbers.
struct TerrainRecord {
    static constexpr int kLength = 26;
    QString Name; // always 10 characters, padding included
    std::int16_t Food = 0;
    std::int16_t Shields = 0;
    std::int16_t Trade = 0;
    std::int16_t IrrigationBonus = 0;
    std::int16_t MiningBonus = 0;
    std::int16_t RoadBonus = 0;
    std::int16_t FirstSpecial = 0;
    std::int16_t SecondSpecial = 0;
    bool operator==(const TerrainRecord &) const = default;
};

// One record of Special.dat: 16 bytes, the name and Food, Shields, Trade.
struct SpecialRecord {
    static constexpr int kLength = 16;
    QString Name;
    std::int16_t Food = 0;
    std::int16_t Shields = 0;
    std::int16_t Trade = 0;
    bool operator==(const SpecialRecord &) const = default;
};

constexpr int kNameLength = 10;

// Decoding takes exactly one record's bytes; any other length raises 62.
TerrainRecord decodeTerrainRecord(QByteArrayView bytes);
SpecialRecord decodeSpecialRecord(QByteArrayView bytes);

// Encoding, for the shipped data and for test fixtures. Names are cut or
// padded to 10 bytes.
QByteArray encodeTerrainRecord(const TerrainRecord &record);
QByteArray encodeSpecialRecord(const SpecialRecord &record);

// Pads or cuts a name to the 10 characters a record holds.
QString paddedName(const QString &name);

} // namespace vellacort
