// table: every choice the window allows on each listed terrain, with its
// figures, as CSV.
#include "datatool/table.h"

#include "data/loaders.h"
#include "datatool/choices.h"
#include "datatool/csvwriter.h"
#include "datatool/inputs.h"
#include "datatool/printing.h"
#include "datatool/quoting.h"
#include "model/captions.h"

#include <optional>
#include <QRegularExpression>

namespace vellacort::datatool {
namespace {

// A government group by its caption or any word of it, in any letter case.
std::optional<Government> governmentNamed(const QString &name)
{
    const QString wanted = name.trimmed();
    for (int g = 0; g < governmentCaptions().size(); ++g) {
        const QString &caption = governmentCaptions()[g];
        QStringList words =
            caption.split(QRegularExpression(QStringLiteral("[ ,()]+")), Qt::SkipEmptyParts);
        words << caption;
        for (const QString &word : words)
            if (word.compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<Government>(g);
    }
    return std::nullopt;
}

int runTable(const Invocation &run, const QCommandLineOption &terrain,
             const QCommandLineOption &government)
{
    TableFilter filter;
    filter.terrains = run.options.values(terrain);
    for (const QString &name : run.options.values(government)) {
        const auto g = governmentNamed(name);
        if (!g)
            return usageError(
                run.errors, QStringLiteral("no government group is named '%1'").arg(quoted(name)));
        filter.governments << *g;
    }
    return tableCommand(run.in(), filter, run.output, run.errors);
}

} // namespace

const Command &tableEntry()
{
    static const QCommandLineOption terrain({QStringLiteral("t"), QStringLiteral("terrain")},
                                            QStringLiteral("Only the terrain named <NAME>; may be "
                                                           "given more than once."),
                                            QStringLiteral("NAME"));
    static const QCommandLineOption government(
        {QStringLiteral("g"), QStringLiteral("government")},
        QStringLiteral("Only the government group <GROUP>, named by any word of it (democracy, "
                       "communism, despotism ...); may be given more than once."),
        QStringLiteral("GROUP"));
    static const Command command = {
        QStringLiteral("table"),
        QStringLiteral("Writes every choice the window allows, with its Food, Shields and "
                       "Trade, as CSV to standard output."),
        {dirArgument()},
        {terrain, government},
        [](const Invocation &run) { return runTable(run, terrain, government); }};
    return command;
}

int tableCommand(const Folder &in, const TableFilter &filter, QIODevice &output, QIODevice &errors)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainFile, problems);
    const auto special = readInput(in, kSpecialFile, problems);
    if (!problems.isEmpty()) {
        printProblems(errors, problems);
        return ExitBadData;
    }
    QList<ListedTerrain> listed = listedTerrains(terrain->bytes, special->bytes);
    const auto named = [](const ListedTerrain &t, const QString &name) {
        return unpadded(t.data.TerrainRec.Name)
                   .trimmed()
                   .compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (!filter.terrains.isEmpty()) {
        for (const QString &name : filter.terrains) {
            if (std::any_of(listed.begin(), listed.end(),
                            [&](const ListedTerrain &t) { return named(t, name); }))
                continue;
            QStringList names;
            for (const ListedTerrain &t : listed)
                names << visible(t.data.TerrainRec.Name).trimmed();
            printLine(errors,
                      QStringLiteral("vellacort-data: no terrain of %1 is named \"%2\"; "
                                     "its terrains are %3")
                          .arg(terrain->shown, quoted(name), names.join(QStringLiteral(", "))));
            return ExitUsage;
        }
        listed.removeIf([&](const ListedTerrain &t) {
            return std::none_of(filter.terrains.begin(), filter.terrains.end(),
                                [&](const QString &name) { return named(t, name); });
        });
    }

    QStringList header = {QStringLiteral("Terrain"), QStringLiteral("Special"),
                          QStringLiteral("River"), QStringLiteral("Polluted")};
    header << boxCaptions() << QStringLiteral("Government") << QStringLiteral("Food")
           << QStringLiteral("Shields") << QStringLiteral("Trade");
    output.write(csvLine(header));
    for (const ListedTerrain &t : listed) {
        const QString terrainName = unpadded(t.data.TerrainRec.Name);
        forEachChoice(t, [&](const TileState &c) {
            if (!filter.governments.isEmpty() && !filter.governments.contains(c.government))
                return true;
            QStringList row = {terrainName,
                               c.specialColumn ? unpadded(t.specials[*c.specialColumn]) : QString(),
                               QString::number(c.river), QString::number(c.polluted)};
            for (const Box box : kAllBoxes)
                row << QString::number(int(c.isChecked(box)));
            row << governmentCaptions()[static_cast<int>(c.government)];
            if (const auto figures = tileOutput(t, c))
                for (const std::int16_t v : *figures)
                    row << QString::number(v);
            else
                row << QStringLiteral("overflow") << QStringLiteral("overflow")
                    << QStringLiteral("overflow");
            output.write(csvLine(row));
            return true;
        });
    }
    return ExitSuccess;
}

} // namespace vellacort::datatool
