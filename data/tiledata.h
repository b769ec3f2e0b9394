#pragma once

#include "data/records.h"

#include <array>
#include <cstdint>

namespace vellacort {

// Yields are always in the order Food, Shields, Trade.
enum Yield : int { Food = 0, Shields = 1, Trade = 2 };
using YieldArray = std::array<std::int16_t, 3>;

// The program-wide records and yield arrays that the loaders fill and the
// calculation reads. Everything is zero at start.
struct TileData {
    TerrainRecord TerrainRec;
    SpecialRecord SpecialRec;
    std::int32_t RecordNo = 0;          // the Terrain.dat record number used last
    YieldArray TerrainFST{};            // base yields of the chosen terrain
    YieldArray BonusFST{};              // irrigation Food, mining Shields, road Trade
    std::array<YieldArray, 2> SpecialFST{}; // [column][yield]: first and second special
};

} // namespace vellacort
