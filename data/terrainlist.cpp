/*
 * Holds the reading rules themselves, apart from where the bytes come from. The three list
 * functions work through one TileData, and listSpecials depends on the TerrainRec that takeTerrain
 * left there. listedTerrains replays the window's use of them over bytes in memory: the whole list
 * first, then a choice and its specials for each name listed.
 */
#include "data/terrainlist.h"

#include "services/runtimeerror.h"

namespace vellacort {

QByteArray RecordSource::record(qint64 recordNo)
{
    if (recordNo < 1) throw RuntimeError(ErrBadRecordNumber);
    // Records count from 1, so terrain record 3 starts at byte 52.
    QByteArray bytes = bytesAt((recordNo - 1) * m_length, m_length);
    if (bytes.size() != m_length) throw RuntimeError(ErrInputPastEndOfFile);
    return bytes;
}

QByteArray RecordBytes::bytesAt(qint64 offset, int length)
{
    // sliced() needs a start inside the view. A short or empty result is how record() learns that
    // the file ended: in 30 bytes, terrain record 2 yields 4 bytes and raises 62.
    if (offset >= m_bytes.size()) return {};
    return m_bytes.sliced(offset, std::min<qint64>(length, m_bytes.size() - offset)).toByteArray();
}

void listTerrains(RecordSource &terrains, TileData &data, EntryList &cboTerrain)
{
    // The shared field is the counter, so it ends at 12 after a full run, or at the number of the
    // record that failed.
    for (data.RecordNo = 1; data.RecordNo <= kTerrainListLength; ++data.RecordNo) {
        data.TerrainRec = decodeTerrainRecord(terrains.record(data.RecordNo));
        cboTerrain.addEntry(data.TerrainRec.Name, data.RecordNo);
    }
}

void takeTerrain(RecordSource &terrains, TileData &data, int recordNo)
{
    data.RecordNo = recordNo;
    // Decoded into a local first: on a fault RecordNo has changed, but TerrainRec and both yield
    // arrays keep the earlier choice.
    const TerrainRecord record = decodeTerrainRecord(terrains.record(data.RecordNo));
    data.TerrainRec = record;
    data.TerrainFST = {record.Food, record.Shields, record.Trade};
    data.BonusFST = {record.IrrigationBonus, record.MiningBonus, record.RoadBonus};
}

void listSpecials(RecordSource &specials, TileData &data, EntryList &lstSpecials)
{
    const auto take = [&](std::int16_t recordNo, int column) {
        data.SpecialRec = decodeSpecialRecord(specials.record(recordNo));
        lstSpecials.addEntry(data.SpecialRec.Name, column);
        data.SpecialFST[column] = {data.SpecialRec.Food, data.SpecialRec.Shields,
                                   data.SpecialRec.Trade};
    };
    take(data.TerrainRec.FirstSpecial, 0);
    // With 0 here column 1 is not touched, so SpecialFST[1] has meaning only when an entry
    // carrying column 1 was listed.
    if (data.TerrainRec.SecondSpecial != 0) take(data.TerrainRec.SecondSpecial, 1);
}

namespace {

// The entries given, in order.
struct Entries : EntryList {
    QList<QPair<QString, int>> added;
    void clear() override { added.clear(); }
    void addEntry(const QString &text, int number) override { added.append({text, number}); }
};

} // namespace

QList<ListedTerrain> listedTerrains(QByteArrayView terrainDat, QByteArrayView specialDat)
{
    RecordBytes terrains(terrainDat, TerrainRecord::kLength);
    RecordBytes specials(specialDat, SpecialRecord::kLength);
    Entries names;
    TileData listing;
    try {
        listTerrains(terrains, listing, names);
    } catch (const RuntimeError &) {
        // The list ends where the window's would.
    }
    QList<ListedTerrain> listed;
    for (const auto &[name, recordNo] : names.added) {
        ListedTerrain t;
        // Outside a try because this record was read whole from the same bytes a moment ago. The
        // state is new for each terrain, so a column without a special stays zero.
        takeTerrain(terrains, t.data, recordNo);
        Entries offered;
        try {
            listSpecials(specials, t.data, offered);
        } catch (const RuntimeError &) {
        }
        for (const auto &[special, column] : offered.added)
            t.specials << special;
        listed << t;
    }
    return listed;
}

} // namespace vellacort
