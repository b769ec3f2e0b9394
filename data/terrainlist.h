#pragma once

#include "data/tiledata.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// How the window reads the two data files, written once over any source of
// records: the loaders read through the file seam at the moment the window
// asks, the data tool reads the files' bytes, and both follow these rules.
namespace vellacort {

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

// A file of fixed-length records, numbered from 1.
class RecordSource {
public:
    explicit RecordSource(int recordLength) : m_length(recordLength) {}
    virtual ~RecordSource() = default;

    // Record 0 or below raises 63; a record wholly or partly past the end, 62.
    QByteArray record(qint64 recordNo);

protected:
    // Up to `length` bytes from `offset`; fewer past the end.
    virtual QByteArray bytesAt(qint64 offset, int length) = 0;

private:
    int m_length;
};

// A file's bytes as a source of records.
class RecordBytes : public RecordSource {
public:
    RecordBytes(QByteArrayView bytes, int recordLength) : RecordSource(recordLength), m_bytes(bytes)
    {
    }

protected:
    QByteArray bytesAt(qint64 offset, int length) override;

private:
    QByteArrayView m_bytes;
};

// What each loader does with its open file. A fault, raised by the source or
// the list, ends it there and goes on to the caller; what was done stays.

// Records 1 to 11 into TerrainRec in turn, RecordNo counting them, each name
// listed carrying its record number.
void listTerrains(RecordSource &terrains, TileData &data, EntryList &cboTerrain);

// Record `recordNo` (RecordNo from the start) into TerrainRec, TerrainFST and
// BonusFST.
void takeTerrain(RecordSource &terrains, TileData &data, int recordNo);

// TerrainRec's first special, then its second unless 0, into SpecialRec and
// their columns of SpecialFST, each name listed carrying its column.
void listSpecials(RecordSource &specials, TileData &data, EntryList &lstSpecials);

// A terrain the window lists, with what choosing it leaves in the
// program-wide state and the names of the specials it then offers.
struct ListedTerrain {
    TileData data;        // RecordNo and TerrainRec say which record it is
    QStringList specials; // the names listed, column 0 first
};

// The window's list for these two files: the terrains listed up to the first
// record that is not whole, each with its specials up to the first that names
// no whole record.
QList<ListedTerrain> listedTerrains(QByteArrayView terrainDat, QByteArrayView specialDat);

} // namespace vellacort
