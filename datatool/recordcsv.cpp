#include "datatool/recordcsv.h"

#include "datatool/csvwriter.h"

namespace vellacort::datatool {
namespace {

// The header row of a record's CSV form: its fields in their order.
template <typename Record> QStringList columnsOf()
{
    QStringList columns = {kNameField};
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        columns << QLatin1String(field.name);
    return columns;
}

template <typename Record> QStringList fieldsOf(const Record &r)
{
    QStringList fields = {unpadded(r.Name)};
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        fields << QString::number(r.*field.member);
    return fields;
}

// The columns that name the records a record's numbers point to.
template <typename Record> QStringList namesColumnsOf()
{
    QStringList columns;
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        if (field.namesColumn) columns << QLatin1String(field.namesColumn);
    return columns;
}

// A terrain's special names, one for each names column; empty for none.
QStringList specialNameFields(const TerrainRecord &terrain, const QList<SpecialRecord> &specials)
{
    QStringList names;
    for (const NumberField<TerrainRecord> &field : RecordFields<TerrainRecord>::numbers) {
        if (!field.namesColumn) continue;
        const int number = terrain.*field.member;
        names << (number >= 1 && number <= specials.size() ? unpadded(specials[number - 1].Name)
                                                           : QString());
    }
    return names;
}

} // namespace

const QStringList kTerrainColumns = columnsOf<TerrainRecord>();
const QStringList kSpecialColumns = columnsOf<SpecialRecord>();
const QStringList kSpecialNameColumns = namesColumnsOf<TerrainRecord>();

QByteArray terrainCsv(const QList<TerrainRecord> &terrains, const QList<SpecialRecord> &specials)
{
    QByteArray text = csvLine(kTerrainColumns + kSpecialNameColumns);
    for (const TerrainRecord &r : terrains)
        text += csvLine(fieldsOf(r) + specialNameFields(r, specials));
    return text;
}

QByteArray specialCsv(const QList<SpecialRecord> &specials)
{
    QByteArray text = csvLine(kSpecialColumns);
    for (const SpecialRecord &r : specials)
        text += csvLine(fieldsOf(r));
    return text;
}

} // namespace vellacort::datatool
