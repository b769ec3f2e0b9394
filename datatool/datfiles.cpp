#include "datatool/datfiles.h"

#include "datatool/recordfaults.h"

namespace vellacort::datatool {
namespace {

// The whole records of a file and what their CSV form could not give back.
template <typename Record>
QList<Record> dumpedRecords(const NamedBytes &file, QList<Problem> &problems)
{
    problems << unprintableNames(file, Record::kLength);
    if (const auto partial = partialRecord(file, Record::kLength)) problems << *partial;
    if (file.bytes.isEmpty())
        problems << Problem{file.shown, 0, 0,
                            QStringLiteral("holds no record, and build needs at least one")};
    return wholeRecords<Record>(file.bytes);
}

} // namespace

DataTables decodeDatFiles(const NamedBytes &terrain, const NamedBytes &special,
                          QList<Problem> &problems)
{
    DataTables tables;
    QList<Problem> terrainProblems, specialProblems;
    tables.terrains = dumpedRecords<TerrainRecord>(terrain, terrainProblems);
    terrainProblems << specialNumberFaults(terrain, tables.terrains, special);
    tables.specials = dumpedRecords<SpecialRecord>(special, specialProblems);
    for (QList<Problem> *list : {&terrainProblems, &specialProblems}) {
        sortByPosition(*list);
        problems << *list;
    }
    return tables;
}

QByteArray terrainDat(const QList<TerrainRecord> &terrains)
{
    QByteArray bytes;
    for (const TerrainRecord &r : terrains)
        bytes += encodeTerrainRecord(r);
    return bytes;
}

QByteArray specialDat(const QList<SpecialRecord> &specials)
{
    QByteArray bytes;
    for (const SpecialRecord &r : specials)
        bytes += encodeSpecialRecord(r);
    return bytes;
}

} // namespace vellacort::datatool
