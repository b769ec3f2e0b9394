#include "datatool/dump.h"

#include "data/terrainlist.h"
#include "datatool/datfiles.h"
#include "datatool/inputs.h"
#include "datatool/outcome.h"
#include "services/runtimeerror.h"

namespace vellacort::datatool {

const Command &dumpEntry()
{
    static const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                          QStringLiteral("Replace terrain.csv and special.csv if "
                                                         "they exist."));
    static const Command command = {
        QStringLiteral("dump"),
        QStringLiteral("Writes terrain.csv and special.csv from Terrain.dat and Special.dat."),
        {dirArgument()},
        {outputOption(), force},
        [](const Invocation &run) {
            return dumpCommand(run.in(), run.out, run.options.isSet(force), run.output, run.errors);
        }};
    return command;
}

int dumpCommand(const Folder &in, const Folder &out, bool force, QIODevice &output,
                QIODevice &errors)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainFile, problems);
    const auto special = readInput(in, kSpecialFile, problems);
    DataTables tables;
    if (terrain && special) tables = decodeDatFiles(*terrain, *special, problems);
    if (!force) {
        for (const QString &name : {kTerrainCsv, kSpecialCsv}) {
            try {
                const QString found = out.files.find(name);
                if (!found.isEmpty())
                    problems << Problem{out.shown(found), 0, 0,
                                        QStringLiteral("already exists; --force replaces it")};
            } catch (const RuntimeError &e) {
                problems << Problem{out.shown(name), 0, 0,
                                    e.cause() + QStringLiteral(" while looking for it")};
            }
        }
    }
    if (!problems.isEmpty()) return refuse(problems, errors);
    return writeFiles(out,
                      {{kTerrainCsv, terrainCsv(tables.terrains, tables.specials)},
                       {kSpecialCsv, specialCsv(tables.specials)}},
                      {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

} // namespace vellacort::datatool
