#pragma once

#include "data/tiledata.h"
#include "model/boxes.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace vellacort {

// The government groups, by the index of their option button.
enum class Government : int {
    DemocracyRepublic = 0,
    CommunismFundamentalismMonarchy = 1,
    Despotism = 2
};

// Everything the calculation reads, made explicit.
struct TileInputs {
    QString terrainName; // as listed; compared trimmed of spaces, case-sensitively
    YieldArray baseYields{};
    YieldArray bonuses{};                 // irrigation Food, mining Shields, road Trade
    std::array<YieldArray, 2> specials{}; // [column][yield]
    std::optional<int> specialColumn;     // the selected entry's own column, or none
    bool river = false;
    bool polluted = false;
    BoxMask checkedBoxes = 0;
    Government government = Government::CommunismFundamentalismMonarchy;

    bool isChecked(Box box) const { return checkedBoxes & boxBit(box); }
    void setChecked(Box box, bool checked)
    {
        checkedBoxes = checked ? checkedBoxes | boxBit(box) : checkedBoxes & ~boxBit(box);
    }
};

// Removes leading and trailing spaces only; other white space stays. The
// result views `text`, which must outlive it.
QStringView trimSpaces(QStringView text);

// The works multiplier: v x 1.5, rounded half to even, and 1.5 and 7.5 one less.
std::int16_t worksRounding(std::int16_t v);
// The pollution halving: 1, 5 and 9 round up; all else v / 2 half to even.
std::int16_t pollutionRounding(std::int16_t v);

// Food, Shields and Trade of the tile. Raises RuntimeError 6 (Overflow) when a
// step leaves the 16-bit signed range.
YieldArray computeTileOutput(const TileInputs &in);

// The terrain names the rules single out, in exact letter case: "Ocean", then
// the terrains that can carry a farm.
QStringList recognisedTerrainNames();

} // namespace vellacort
