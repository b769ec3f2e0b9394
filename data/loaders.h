#pragma once

#include "data/terrainlist.h"
#include "data/tiledata.h"

#include <optional>
#include <QString>

namespace vellacort {

class Services;

// The loaders open their file afresh on every call, read it through the
// services' file seam and report their own faults.

// Lists the names of terrain records 1 to 11, each carrying its record number.
void FillTerrainCombo(Services &services, TileData &data, EntryList &cboTerrain);

// Reads the terrain whose record number the selected entry carries (none
// selected: nullopt) into TerrainRec, TerrainFST and BonusFST.
bool GetTerrainRecord(Services &services, TileData &data, std::optional<int> selectedRecordNo);

// Lists the chosen terrain's one or two specials, each carrying its column of
// SpecialFST, and stores their yields there.
void FillSpecialsList(Services &services, TileData &data, EntryList &lstSpecials);

} // namespace vellacort
