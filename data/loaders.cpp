/*
 * Runs the record-reading rules of data/terrainlist over files opened through the services. Each
 * entry point opens its file, hands it to listTerrains, takeTerrain or listSpecials as a
 * RecordSource, closes it, and turns a RuntimeError into a message instead of passing it on. They
 * share the caller's TileData, so order matters: GetTerrainRecord must have filled TerrainRec
 * before FillSpecialsList reads the special numbers from it.
 */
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

// An open data file, read a record at a time as the loaders ask.
class OpenRecords : public RecordSource {
public:
    OpenRecords(FileSystem &files, const QString &name, int recordLength)
        : RecordSource(recordLength), m_files(files), m_file(files, name)
    {
    }
    void close() { m_file.close(); }

protected:
    QByteArray bytesAt(qint64 offset, int length) override
    {
        return m_files.read(m_file.number(), offset, length);
    }

private:
    FileSystem &m_files;
    OpenFile m_file;
};

} // namespace

void FillTerrainCombo(Services &services, TileData &data, EntryList &cboTerrain)
{
    try {
        OpenRecords terrains(services.files(), kTerrainFile, TerrainRecord::kLength);
        listTerrains(terrains, data, cboTerrain);
        terrains.close();
    } catch (const RuntimeError &e) {
        report(services, e, QStringLiteral("FillTerrainCombo"));
    }
}

bool GetTerrainRecord(Services &services, TileData &data, std::optional<int> selectedRecordNo)
{
    try {
        OpenRecords terrains(services.files(), kTerrainFile, TerrainRecord::kLength);
        // No selection becomes record 0, which record() refuses with ErrBadRecordNumber before
        // reading a byte; the handler below turns that number into the prompt.
        takeTerrain(terrains, data, selectedRecordNo.value_or(0));
        terrains.close();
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
        // Cleared before the file is opened, so that a fault in opening leaves an empty list and
        // not the specials of the terrain chosen before.
        lstSpecials.clear();
        OpenRecords specials(services.files(), kSpecialFile, SpecialRecord::kLength);
        listSpecials(specials, data, lstSpecials);
        specials.close();
    } catch (const RuntimeError &e) {
        report(services, e, QStringLiteral("FillSpecialsList"));
    }
}

} // namespace vellacort
