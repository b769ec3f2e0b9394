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
constexpr int kNumberWidth = 2;
inline const QString kNameField = QStringLiteral("Name");

// A number of a record: its name (the member's, the CSV column's), the byte
// it starts at, and the member that holds it. Every record starts with its
// name, kNameLength bytes at byte 0; the numbers follow, kNumberWidth each.
// A number that is a record number of the other file may have a column of
// the CSV form, after the fields, that holds the name of the record it
// numbers, so that the other file's records moved are noticed.
template <typename Record> struct NumberField {
    const char *name;
    int offset;
    std::int16_t Record::*member;
    const char *namesColumn = nullptr;
};

template <typename Record> struct RecordFields;

template <> struct RecordFields<TerrainRecord> {
    static constexpr std::array<NumberField<TerrainRecord>, 8> numbers = {{
        {"Food", 10, &TerrainRecord::Food},
        {"Shields", 12, &TerrainRecord::Shields},
        {"Trade", 14, &TerrainRecord::Trade},
        {"IrrigationBonus", 16, &TerrainRecord::IrrigationBonus},
        {"MiningBonus", 18, &TerrainRecord::MiningBonus},
        {"RoadBonus", 20, &TerrainRecord::RoadBonus},
        {"FirstSpecial", 22, &TerrainRecord::FirstSpecial, "FirstSpecialName"},
        {"SecondSpecial", 24, &TerrainRecord::SecondSpecial, "SecondSpecialName"},
    }};
};

template <> struct RecordFields<SpecialRecord> {
    static constexpr std::array<NumberField<SpecialRecord>, 3> numbers = {{
        {"Food", 10, &SpecialRecord::Food},
        {"Shields", 12, &SpecialRecord::Shields},
        {"Trade", 14, &SpecialRecord::Trade},
    }};
};

static_assert(RecordFields<TerrainRecord>::numbers.back().offset + kNumberWidth ==
              TerrainRecord::kLength);
static_assert(RecordFields<SpecialRecord>::numbers.back().offset + kNumberWidth ==
              SpecialRecord::kLength);

// The field of `member`.
template <typename Record>
consteval const NumberField<Record> &numberField(std::int16_t Record::*member)
{
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        if (field.member == member) return field;
    throw "not a number of the record";
}

// Decoding takes exactly one record's bytes; any other length raises 62.
TerrainRecord decodeTerrainRecord(QByteArrayView bytes);
SpecialRecord decodeSpecialRecord(QByteArrayView bytes);

// Either of them, for code written for both records.
template <typename Record> Record decodeRecord(QByteArrayView bytes);
template <> TerrainRecord decodeRecord<TerrainRecord>(QByteArrayView bytes);
template <> SpecialRecord decodeRecord<SpecialRecord>(QByteArrayView bytes);

// Encoding, for the shipped data and for test fixtures. Names are cut or
// padded to 10 bytes.
QByteArray encodeTerrainRecord(const TerrainRecord &record);
QByteArray encodeSpecialRecord(const SpecialRecord &record);

// Pads or cuts a name to the 10 characters a record holds.
QString paddedName(const QString &name);

// A name without its padding: the trailing spaces dropped.
QString unpadded(const QString &name);

} // namespace vellacort
