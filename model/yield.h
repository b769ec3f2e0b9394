#pragma once

#include "data/tiledata.h"

#include <QString>

#include <array>
#include <optional>

namespace vellacort {

// The government groups, by the index of their option button.
enum class Government : int { DemocracyRepublic = 0, CommunismFundamentalismMonarchy = 1, Despotism = 2 };

// Indexes of the improvement boxes: chkIMR(0..2) and chkFixed(0..4).
enum Improvement : int { Irrigation = 0, Mining = 1, Road = 2 };
enum Works : int { Farm = 0, Railroad = 1, Superhwy = 2, Harbor = 3, OffshorePlatform = 4 };

// Everything the calculation reads, made explicit.
struct TileInputs {
    QString terrainName; // as listed; compared trimmed of spaces, case-sensitively
    YieldArray terrain{};
    YieldArray bonus{};
    std::array<YieldArray, 2> special{}; // [column][yield]
    std::optional<int> specialColumn;    // the selected entry's own column, or none
    bool river = false;
    bool polluted = false;
    std::array<bool, 3> imr{};   // Irrigation, Mining, Road
    std::array<bool, 5> fixed{}; // Farm, Railroad, Superhwy, Harbor, Offshore Platform
    Government government = Government::CommunismFundamentalismMonarchy;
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

} // namespace vellacort
