#include "data/records.h"

#include "services/cp1252.h"
#include "services/runtimeerror.h"

#include <QtEndian>

namespace vellacort {
namespace {

std::int16_t fieldAt(QByteArrayView bytes, int offset)
{
    return qFromLittleEndian<std::int16_t>(bytes.data() + offset);
}

void appendField(QByteArray &out, std::int16_t value)
{
    char le[2];
    qToLittleEndian(value, le);
    out.append(le, 2);
}

} // namespace

QString paddedName(const QString &name)
{
    return name.left(kNameLength).leftJustified(kNameLength, QLatin1Char(' '));
}

TerrainRecord decodeTerrainRecord(QByteArrayView bytes)
{
    if (bytes.size() != TerrainRecord::kLength) throw RuntimeError(ErrInputPastEndOfFile);
    TerrainRecord r;
    r.Name = decodeCp1252(bytes.first(kNameLength));
    r.Food = fieldAt(bytes, 10);
    r.Shields = fieldAt(bytes, 12);
    r.Trade = fieldAt(bytes, 14);
    r.IrrigationBonus = fieldAt(bytes, 16);
    r.MiningBonus = fieldAt(bytes, 18);
    r.RoadBonus = fieldAt(bytes, 20);
    r.FirstSpecial = fieldAt(bytes, 22);
    r.SecondSpecial = fieldAt(bytes, 24);
    return r;
}

SpecialRecord decodeSpecialRecord(QByteArrayView bytes)
{
    if (bytes.size() != SpecialRecord::kLength) throw RuntimeError(ErrInputPastEndOfFile);
    SpecialRecord r;
    r.Name = decodeCp1252(bytes.first(kNameLength));
    r.Food = fieldAt(bytes, 10);
    r.Shields = fieldAt(bytes, 12);
    r.Trade = fieldAt(bytes, 14);
    return r;
}

QByteArray encodeTerrainRecord(const TerrainRecord &r)
{
    QByteArray out = encodeCp1252(paddedName(r.Name));
    for (std::int16_t v : {r.Food, r.Shields, r.Trade, r.IrrigationBonus, r.MiningBonus,
                           r.RoadBonus, r.FirstSpecial, r.SecondSpecial})
        appendField(out, v);
    return out;
}

QByteArray encodeSpecialRecord(const SpecialRecord &r)
{
    QByteArray out = encodeCp1252(paddedName(r.Name));
    for (std::int16_t v : {r.Food, r.Shields, r.Trade})
        appendField(out, v);
    return out;
}

} // namespace vellacort
