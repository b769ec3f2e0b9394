#include "datatool/recordfaults.h"

#include "datatool/quoting.h"
#include "services/cp1252.h"

namespace vellacort::datatool {

std::optional<QString> specialNumberFault(const NumberField<TerrainRecord> &field, int value,
                                          int count, const QString &specialFile)
{
    const bool first = field.member == &TerrainRecord::FirstSpecial;
    if (value >= (first ? 1 : 0) && value <= count) return std::nullopt;
    const QString allowed = count == 0 ? QStringLiteral("has no record")
                            : first    ? QStringLiteral("allows 1 to %1").arg(count)
                                       : QStringLiteral("allows 0 (none) or 1 to %1").arg(count);
    return QStringLiteral("%1 %2 names no record of %3, which %4")
        .arg(QLatin1String(field.name))
        .arg(value)
        .arg(specialFile, allowed);
}

std::optional<Problem> partialRecord(const NamedBytes &file, int recordLength)
{
    // With records of 30 bytes, 65 bytes leave 5 over: two are whole, so the partial one is number
    // 3. An empty file leaves 0 and passes.
    const qsizetype rest = file.bytes.size() % recordLength;
    if (rest == 0) return std::nullopt;
    const int partial = int(file.bytes.size() / recordLength) + 1;
    return Problem{file.shown, partial, 1,
                   QStringLiteral("record %1 has only %2 of its %3 bytes")
                       .arg(partial)
                       .arg(rest)
                       .arg(recordLength)};
}

QList<Problem> unprintableNames(const NamedBytes &file, int recordLength)
{
    QList<Problem> problems;
    const QByteArrayView bytes(file.bytes);
    for (qsizetype at = 0; at + recordLength <= bytes.size(); at += recordLength) {
        const int recordNo = int(at / recordLength) + 1;
        const QByteArrayView name = bytes.sliced(at, kNameLength);
        const QString text = decodeCp1252(name);
        // Windows-1252 gives one character per byte, so `text[i]` is judged and `name[i]` quoted
        // for the same place.
        for (int i = 0; i < kNameLength; ++i) {
            if (!isControl(text[i].unicode())) continue;
            // Without the cast to unsigned, a byte from 0x80 up would be negative where char is
            // signed, and its hex digits wrong.
            problems << Problem{file.shown, recordNo, i + 1,
                                QStringLiteral("record %1: the name holds byte 0x%2, which is not "
                                               "printable Windows-1252 text")
                                    .arg(recordNo)
                                    .arg(QString::number(static_cast<unsigned char>(name[i]), 16)
                                             .toUpper()
                                             .rightJustified(2, u'0'))};
            break;
        }
    }
    return problems;
}

QList<Problem> specialNumberFaults(const NamedBytes &terrain, const QList<TerrainRecord> &terrains,
                                   const NamedBytes &special)
{
    QList<Problem> problems;
    // The division drops a partial record at the end, so a number pointing to it is a fault.
    const int specialCount = int(special.bytes.size() / SpecialRecord::kLength);
    for (qsizetype i = 0; i < terrains.size(); ++i) {
        const int recordNo = int(i) + 1;
        for (const NumberField<TerrainRecord> *field : kSpecialNumbers)
            if (const auto fault = specialNumberFault(*field, terrains[i].*field->member,
                                                      specialCount, special.shown))
                problems << Problem{terrain.shown, recordNo, field->offset + 1,
                                    QStringLiteral("record %1: %2").arg(recordNo).arg(*fault)};
    }
    return problems;
}

} // namespace vellacort::datatool
