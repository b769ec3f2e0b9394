#include "datatool/namewarnings.h"

#include "data/records.h"
#include "datatool/quoting.h"
#include "model/yield.h"

namespace vellacort::datatool {
namespace {

// The name as the calculation would have to see it to know it: white space
// other than the plain space dropped, letters folded.
QString folded(QStringView name)
{
    // Plain spaces stay, so "Oce an" does not fold to Ocean, while a no-break space is dropped.
    QString kept;
    for (const QChar c : name)
        if (c == u' ' || !c.isSpace()) kept += c;
    return kept.toCaseFolded();
}

std::optional<NameWarning> lookalike(int record, const QString &name)
{
    const QStringView trimmed = trimSpaces(name);
    for (const QString &known : recognisedTerrainNames()) {
        if (trimmed == known || folded(trimmed) != folded(known)) continue;
        const QString start = QStringLiteral("record %1: the name \"%2\" is not \"%3\"")
                                  .arg(record)
                                  .arg(visible(name), known);
        const QString end = QStringLiteral(", so the calculation gives it the general rules: %1")
                                .arg(generalRulesInstead(*namedRules(known)));
        for (qsizetype i = 0; i < name.size(); ++i)
            if (name[i] != u' ' && name[i].isSpace())
                return NameWarning{int(i) + 1, start +
                                                   QStringLiteral(": it holds %1, white space "
                                                                  "other than a plain space")
                                                       .arg(codePoint(name[i].unicode())) +
                                                   end};
        return NameWarning{1, start + QStringLiteral(" in letter case") + end};
    }
    return std::nullopt;
}

} // namespace

QList<NameWarning> nameWarnings(int record, const QString &name, bool terrain)
{
    QList<NameWarning> warnings;
    if (terrain)
        if (const auto w = lookalike(record, name)) warnings << *w;
    // A name of spaces only unpads to nothing and gets no warning.
    if (name.startsWith(u' ') && !unpadded(name).isEmpty())
        warnings << NameWarning{
            1,
            QStringLiteral("record %1: the name \"%2\" starts with spaces: the window lists it "
                           "with them, ahead of the names without%3")
                .arg(record)
                .arg(visible(name),
                     terrain ? QStringLiteral(", and the calculation ignores them") : QString())};
    return warnings;
}

} // namespace vellacort::datatool
