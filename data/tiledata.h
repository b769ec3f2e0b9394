#pragma once

#include "data/records.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vellacort {

// Yields are always in the order Food, Shields, Trade.
enum class Yield : int { Food, Shields, Trade };
constexpr std::array<Yield, 3> kYields = {Yield::Food, Yield::Shields, Yield::Trade};

// Food, Shields and Trade, indexed by Yield (or by 0, 1, 2).
struct YieldArray : std::array<std::int16_t, 3> {
    using std::array<std::int16_t, 3>::operator[];
    constexpr std::int16_t &operator[](Yield yield) { return (*this)[index(yield)]; }
    constexpr std::int16_t operator[](Yield yield) const { return (*this)[index(yield)]; }

private:
    static constexpr std::size_t index(Yield yield) { return static_cast<std::size_t>(yield); }
};

// The program-wide records and yield arrays that the loaders fill and the
// calculation reads. Everything is zero at start.
struct TileData {
    TerrainRecord TerrainRec;
    SpecialRecord SpecialRec;
    std::int32_t RecordNo = 0;              // the Terrain.dat record number used last
    YieldArray TerrainFST{};                // base yields of the chosen terrain
    YieldArray BonusFST{};                  // irrigation Food, mining Shields, road Trade
    std::array<YieldArray, 2> SpecialFST{}; // [column][yield]: first and second special
};

} // namespace vellacort
