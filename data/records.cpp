#include "data/records.h"

#include "services/cp1252.h"
#include "services/runtimeerror.h"

#include <QtEndian>

namespace vellacort {
namespace {

template <typename Record> Record decodeFields(QByteArrayView bytes)
{
    // Checked first, because the name and number reads below rely on a view of the full record
    // length.
    if (bytes.size() != Record::kLength) throw RuntimeError(ErrInputPastEndOfFile);
    Record r;
    r.Name = decodeCp1252(bytes.first(kNameLength));
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        r.*field.member = qFromLittleEndian<std::int16_t>(bytes.data() + field.offset);
    return r;
}

template <typename Record> QByteArray encodeRecord(const Record &r)
{
    // Justified once more after encoding, so the name fills exactly 10 bytes and the offsets after
    // it hold.
    QByteArray out = encodeCp1252(paddedName(r.Name)).leftJustified(kNameLength, ' ', true);
    // Makes room for the numbers, 16 bytes for a terrain and 6 for a special; the loop writes into
    // it in place.
    out.append(QByteArray(Record::kLength - kNameLength, '\0'));
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        qToLittleEndian(r.*field.member, out.data() + field.offset);
    return out;
}

} // namespace

QString paddedName(const QString &name)
{
    return name.left(kNameLength).leftJustified(kNameLength, QLatin1Char(' '));
}

QString unpadded(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u' ')
        --end;
    return name.left(end);
}

template <> TerrainRecord decodeRecord<TerrainRecord>(QByteArrayView bytes)
{
    return decodeFields<TerrainRecord>(bytes);
}

template <> SpecialRecord decodeRecord<SpecialRecord>(QByteArrayView bytes)
{
    return decodeFields<SpecialRecord>(bytes);
}

TerrainRecord decodeTerrainRecord(QByteArrayView bytes)
{
    return decodeRecord<TerrainRecord>(bytes);
}

SpecialRecord decodeSpecialRecord(QByteArrayView bytes)
{
    return decodeRecord<SpecialRecord>(bytes);
}

QByteArray encodeTerrainRecord(const TerrainRecord &r)
{
    return encodeRecord(r);
}

QByteArray encodeSpecialRecord(const SpecialRecord &r)
{
    return encodeRecord(r);
}

} // namespace vellacort
