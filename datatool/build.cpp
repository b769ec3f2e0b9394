#include "datatool/build.h"

#include "data/terrainlist.h"
#include "datatool/csvbuild.h"
#include "datatool/datfiles.h"
#include "datatool/inputs.h"
#include "datatool/outcome.h"
#include "datatool/printing.h"
#include "datatool/verdict.h"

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

    // What the window would make of the new files is check's to say, and an
    // error there is one here.
    const NewFile terrainFile{kTerrainFile, terrainDat(tables.terrains)};
    const NewFile specialFile{kSpecialFile, specialDat(tables.specials)};
    const Verdict verdict = judge({NamedBytes{out.shown(terrainFile.name), terrainFile.bytes},
                                   NamedBytes{out.shown(specialFile.name), specialFile.bytes},
                                   {}});
    for (const Problem &p : verdict.findings)
        printLine(errors, p.text());
    if (verdict.errors) return sayNothingWritten(verdict.errors, errors);
    return writeFiles(out, {terrainFile, specialFile},
                      {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

} // namespace vellacort::datatool
