#include "data/loaders.h"

#include "app/platform.h"
#include "data/filesystem.h"
#include "data/openfile.h"
#include "data/runtimeerror.h"
#include "report/errorreport.h"

namespace vellacort {
namespace {

void report(Platform &platform, const RuntimeError &e, const QString &procedure)
{
    ReportError(platform, e.number(), e.description(), procedure, 0);
}

} // namespace

QByteArray readRecord(FileSystem &files, int file, qint64 recordNo, int recordLength)
{
    if (recordNo < 1) throw RuntimeError(ErrBadRecordNumber);
    QByteArray bytes = files.read(file, (recordNo - 1) * recordLength, recordLength);
    if (bytes.size() != recordLength) throw RuntimeError(ErrInputPastEndOfFile);
    return bytes;
}

void FillTerrainCombo(Platform &platform, TileData &data, EntryList &cboTerrain)
{
    try {
        OpenFile file(platform.files(), kTerrainFile);
        for (data.RecordNo = 1; data.RecordNo <= kTerrainListLength; ++data.RecordNo) {
            data.TerrainRec = decodeTerrainRecord(
                readRecord(platform.files(), file.number(), data.RecordNo, TerrainRecord::kLength));
            cboTerrain.addEntry(data.TerrainRec.Name, data.RecordNo);
        }
        file.close();
    } catch (const RuntimeError &e) {
        report(platform, e, QStringLiteral("FillTerrainCombo"));
    }
}

bool GetTerrainRecord(Platform &platform, TileData &data, std::optional<int> selectedRecordNo)
{
    try {
        OpenFile file(platform.files(), kTerrainFile);
        data.RecordNo = selectedRecordNo.value_or(0);
        const TerrainRecord record = decodeTerrainRecord(
            readRecord(platform.files(), file.number(), data.RecordNo, TerrainRecord::kLength));
        data.TerrainRec = record;
        data.TerrainFST = {record.Food, record.Shields, record.Trade};
        data.BonusFST = {record.IrrigationBonus, record.MiningBonus, record.RoadBonus};
        file.close();
        return true;
    } catch (const RuntimeError &e) {
        if (e.number() == ErrBadRecordNumber)
            platform.messageBox(QStringLiteral("Please select a Terrain"),
                                QStringLiteral("Vellacort T.Y.C."), MessageIcon::None);
        else
            report(platform, e, QStringLiteral("GetTerrainRecord"));
        return false;
    }
}

void FillSpecialsList(Platform &platform, TileData &data, EntryList &lstSpecials)
{
    try {
        lstSpecials.clear();
        OpenFile file(platform.files(), kSpecialFile);
        const auto readInto = [&](std::int16_t recordNo, int column) {
            data.SpecialRec = decodeSpecialRecord(
                readRecord(platform.files(), file.number(), recordNo, SpecialRecord::kLength));
            lstSpecials.addEntry(data.SpecialRec.Name, column);
            data.SpecialFST[column] = {data.SpecialRec.Food, data.SpecialRec.Shields,
                                       data.SpecialRec.Trade};
        };
        readInto(data.TerrainRec.FirstSpecial, 0);
        if (data.TerrainRec.SecondSpecial != 0) readInto(data.TerrainRec.SecondSpecial, 1);
        file.close();
    } catch (const RuntimeError &e) {
        report(platform, e, QStringLiteral("FillSpecialsList"));
    }
}

} // namespace vellacort
