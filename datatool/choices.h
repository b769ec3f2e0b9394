#pragma once

#include "data/terrainlist.h"
#include "model/tilestate.h"

#include <functional>
#include <optional>
#include <QString>

namespace vellacort::datatool {

// Calls `visit` with every state the window allows on the terrain, in the
// order: special (none, then by column), River, Polluted, boxes (the states
// the rules reach, by mask), government; stops when it returns false.
void forEachChoice(const ListedTerrain &terrain,
                   const std::function<bool(const TileState &)> &visit);

// Food, Shields and Trade as the window shows them, or nothing when the
// calculation overflows.
std::optional<YieldArray> tileOutput(const ListedTerrain &terrain, const TileState &choice);

// "special Oasis, River, Irrigation, government "Despotism, (Anarchy)"".
QString describeChoice(const ListedTerrain &terrain, const TileState &choice);

} // namespace vellacort::datatool
