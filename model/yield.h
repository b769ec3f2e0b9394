#pragma once

#include "data/tiledata.h"
#include "model/tilestate.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace vellacort {

// Everything the calculation reads: the user's choices and the chosen
// terrain's yields.
struct TileInputs : TileState {
    YieldArray baseYields{};
    YieldArray bonuses{};                 // irrigation Food, mining Shields, road Trade
    std::array<YieldArray, 2> specials{}; // [column][yield]
};

// The choices with the yields that the loaders read for them.
TileInputs tileInputs(const TileState &state, const TileData &data);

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

// The rules a terrain's name brings: a few names, in exact letter case and
// with the spaces around them trimmed, change the calculation.
enum class NamedRules {
    Ocean,   // no river Trade, no pollution halving, Harbor and Offshore Platform add
    Farmland // a farm leaves the works multipliers on
};

// The rules the name brings, if any.
std::optional<NamedRules> namedRules(QStringView name);

// What a terrain goes without when it lacks the name that brings `rules`,
// in a phrase for messages: what the general rules do instead.
QString generalRulesInstead(NamedRules rules);

// The terrain names the rules single out, in exact letter case: "Ocean", then
// the terrains that can carry a farm.
QStringList recognisedTerrainNames();

} // namespace vellacort
