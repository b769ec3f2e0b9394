#pragma once

#include "data/tiledata.h"

#include <optional>
#include <QString>

namespace vellacort {

class Services;
class FileSystem;

// A sorted list control whose entries each carry a number beside their text
// (the record number of a terrain, the column of a special).
class EntryList {
public:
    virtual ~EntryList() = default;
    virtual void clear() = 0;
    virtual void addEntry(const QString &text, int number) = 0;
};

inline const QString kTerrainFile = QStringLiteral("Terrain.dat");
inline const QString kSpecialFile = QStringLiteral("Special.dat");
constexpr int kTerrainListLength = 11;

// Reads record `recordNo` (from 1) of an open file of fixed-length records.
// Record 0 or below raises 63; a record wholly or partly past the end, 62.
QByteArray readRecord(FileSystem &files, int file, qint64 recordNo, int recordLength);

// Lists the names of terrain records 1 to 11, each carrying its record number.
void FillTerrainCombo(Services &services, TileData &data, EntryList &cboTerrain);

// Reads the terrain whose record number the selected entry carries (none
// selected: nullopt) into TerrainRec, TerrainFST and BonusFST.
bool GetTerrainRecord(Services &services, TileData &data, std::optional<int> selectedRecordNo);

// Lists the chosen terrain's one or two specials, each carrying its column of
// SpecialFST, and stores their yields there.
void FillSpecialsList(Services &services, TileData &data, EntryList &lstSpecials);

} // namespace vellacort
