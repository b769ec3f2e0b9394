#include "datatool/build.h"

#include "data/terrainlist.h"
#include "datatool/csvbuild.h"
#include "datatool/datfiles.h"
#include "datatool/inputs.h"
#include "datatool/outcome.h"
#include "datatool/printing.h"

namespace vellacort::datatool {

const Command &buildEntry()
{
    static const QCommandLineOption keepNames(
        QStringLiteral("keep-names"),
        QStringLiteral(
            "Keep names that look double-encoded (\"PrÃ©s\" for \"Prés\") as they are."));
    static const Command command = {
        QStringLiteral("build"),
        QStringLiteral("Writes Terrain.dat and Special.dat from terrain.csv and special.csv."),
        {outputOption(), keepNames},
        [](const Invocation &run) {
            return buildCommand(run.in, run.out, run.output, run.errors,
                                run.options.isSet(keepNames));
        }};
    return command;
}

int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 bool keepNames)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainCsv, problems);
    const auto special = readInput(in, kSpecialCsv, problems);
    DataTables tables;
    if (terrain && special) tables = parseCsvFiles(*terrain, *special, problems, keepNames);
    for (const QString &note : tables.notes)
        printLine(output, note);
    if (!problems.isEmpty()) return refuse(problems, errors);
    return writeFiles(
        out,
        {{kTerrainFile, terrainDat(tables.terrains)}, {kSpecialFile, specialDat(tables.specials)}},
        {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

} // namespace vellacort::datatool
