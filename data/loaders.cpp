#include "data/loaders.h"

#include "report/errorreport.h"
#include "services/filesystem.h"
#include "services/openfile.h"
#include "services/runtimeerror.h"
#include "services/services.h"

namespace vellacort {
namespace {

void report(Services &services, const RuntimeError &e, const QString &procedure)
{
    ReportError(services, e.number(), e.description(), procedure, 0);
}

} // namespace

QByteArray readRecord(FileSystem &files, int file, qint64 recordNo, int recordLength)
{
    if (recordNo < 1) throw RuntimeError(ErrBadRecordNumber);
    QByteArray bytes = files.read(file, (recordNo - 1) * recordLength, recordLength);
    if (bytes.size() != recordLength) throw RuntimeError(ErrInputPastEndOfFile);
    return bytes;
}

void FillTerrainCombo(Services &services, TileData &data, EntryList &cboTerrain)
{
    try {
        OpenFile file(services.files(), kTerrainFile);
        for (data.RecordNo = 1; data.RecordNo <= kTerrainListLength; ++data.RecordNo) {
            data.TerrainRec = decodeTerrainRecord(
                readRecord(services.files(), file.number(), data.RecordNo, TerrainRecord::kLength));
            cboTerrain.addEntry(data.TerrainRec.Name, data.RecordNo);
        }
        file.close();
    } catch (const RuntimeError &e) {
        report(services, e, QStringLiteral("FillTerrainCombo"));
    }
}

bool GetTerrainRecord(Services &services, TileData &data, std::optional<int> selectedRecordNo)
{
    try {
        OpenFile file(services.files(), kTerrainFile);
        data.RecordNo = selectedRecordNo.value_or(0);
        const TerrainRecord record = decodeTerrainRecord(
            readRecord(services.files(), file.number(), data.RecordNo, TerrainRecord::kLength));
        data.TerrainRec = record;
        data.TerrainFST = {record.Food, record.Shields, record.Trade};
        data.BonusFST = {record.IrrigationBonus, record.MiningBonus, record.RoadBonus};
        file.close();
        return true;
    } catch (const RuntimeError &e) {
        if (e.number() == ErrBadRecordNumber)
            services.messageBox(QStringLiteral("Please select a Terrain"),
                                QStringLiteral("Vellacort T.Y.C."), MessageIcon::None);
        else
            report(services, e, QStringLiteral("GetTerrainRecord"));
        return false;
    }
}

void FillSpecialsList(Services &services, TileData &data, EntryList &lstSpecials)
{
    try {
        lstSpecials.clear();
        OpenFile file(services.files(), kSpecialFile);
        const auto readInto = [&](std::int16_t recordNo, int column) {
            data.SpecialRec = decodeSpecialRecord(
                readRecord(services.files(), file.number(), recordNo, SpecialRecord::kLength));
            lstSpecials.addEntry(data.SpecialRec.Name, column);
            data.SpecialFST[column] = {data.SpecialRec.Food, data.SpecialRec.Shields,
                                       data.SpecialRec.Trade};
        };
        readInto(data.TerrainRec.FirstSpecial, 0);
        if (data.TerrainRec.SecondSpecial != 0) readInto(data.TerrainRec.SecondSpecial, 1);
        file.close();
    } catch (const RuntimeError &e) {
        report(services, e, QStringLiteral("FillSpecialsList"));
    }
}

} // namespace vellacort
