#pragma once

#include "data/terrainlist.h"
#include "model/prerequisites.h"
#include "model/yield.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellacort::datatool {

// One setting of everything on the window but the terrain.
struct Choice {
    std::optional<int> special; // the column of the chosen special
    bool river = false;
    bool polluted = false;
    BoxMask boxes = 0;
    Government government = Government::DemocracyRepublic;
};

// The box combinations that clicks, Check All and Clear All reach from the
// opening state, in ascending order of their masks.
const QList<BoxMask> &reachableBoxes();

// Calls `visit` for every choice the window allows on the terrain, in the
// order: special (none, then by column), River, Polluted, boxes,
// government; stops when it returns false.
void forEachChoice(const ListedTerrain &terrain, const std::function<bool(const Choice &)> &visit);

// Food, Shields and Trade as the window shows them, or nothing when the
// calculation overflows.
std::optional<YieldArray> tileOutput(const ListedTerrain &terrain, const Choice &choice);

// "special Oasis, River, Irrigation, government "Despotism, (Anarchy)"".
QString describeChoice(const ListedTerrain &terrain, const Choice &choice);

// The captions of the boxes and of the government options.
const QStringList &boxCaptions();
const QStringList &governmentCaptions();

} // namespace vellacort::datatool
