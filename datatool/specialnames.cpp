/*
 * Ties a terrain's special numbers to special names in both directions: one function looks names
 * up by number, the other compares a given name with the one its number leads to and words the
 * mismatch. Numbers count from 1, so record n is `specials[n - 1]`, and 0 stands for no special.
 */
#include "datatool/specialnames.h"

#include "datatool/datacsv.h"

namespace vellacort::datatool {

const QStringList kSpecialNameColumns = {QStringLiteral("FirstSpecialName"),
                                         QStringLiteral("SecondSpecialName")};

QStringList specialNameFields(const TerrainRecord &terrain, const QList<SpecialRecord> &specials)
{
    QStringList names;
    // A number out of range gives an empty field rather than none, so the result has two entries
    // in every case.
    for (const int number : {terrain.FirstSpecial, terrain.SecondSpecial})
        names << (number >= 1 && number <= specials.size() ? unpadded(specials[number - 1].Name)
                                                           : QString());
    return names;
}

std::optional<QString> specialNameMismatch(bool first, int number, const QString &name,
                                           const QList<SpecialRecord> &specials,
                                           const QString &specialFile)
{
    const QString wanted = unpadded(name);
    if (wanted.isEmpty()) return std::nullopt;
    // Only 0 is kept from the lookup; other numbers index the list directly. With 0 the name is
    // empty and so differs from `wanted`.
    const QString named = number == 0 ? QString() : unpadded(specials[number - 1].Name);
    if (named == wanted) return std::nullopt;

    QStringList records;
    // Several records can carry the same name, so all are collected: 2, 5 and 9 become "records 2,
    // 5 and 9".
    for (qsizetype i = 0; i < specials.size(); ++i)
        if (unpadded(specials[i].Name) == wanted) records << QString::number(i + 1);
    QString where = QStringLiteral("which %1 does not have").arg(specialFile);
    if (records.size() == 1) where = QStringLiteral("record %1 of %2").arg(records[0], specialFile);
    if (records.size() > 1) {
        const QString last = records.takeLast();
        where = QStringLiteral("records %1 and %2 of %3")
                    .arg(records.join(QStringLiteral(", ")), last, specialFile);
    }
    const QString column = first ? QStringLiteral("FirstSpecial") : QStringLiteral("SecondSpecial");
    const QString numbered = number == 0 ? QStringLiteral("%1 0 names no special").arg(column)
                                         : QStringLiteral("%1 %2 is \"%3\" in %4")
                                               .arg(column)
                                               .arg(number)
                                               .arg(visible(named), specialFile);
    // One arg call fills all places at once, so a percent sign and digit inside a name are not
    // taken for a place.
    return QStringLiteral("%1, but %2 is \"%3\", %4; if %5 was sorted, correct the number")
        .arg(numbered, kSpecialNameColumns[first ? 0 : 1], visible(wanted), where, specialFile);
}

} // namespace vellacort::datatool
