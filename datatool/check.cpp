// check: reads the two record files, has them judged as the window would
// read them, and prints the findings.
#include "datatool/check.h"

#include "data/terrainlist.h"
#include "datatool/inputs.h"
#include "datatool/printing.h"
#include "datatool/verdict.h"

namespace vellacort::datatool {
namespace {

CheckedFiles readFiles(const Folder &in)
{
    CheckedFiles files;
    files.terrain = readInput(in, kTerrainFile, files.unread);
    files.special = readInput(in, kSpecialFile, files.unread);
    return files;
}

int print(const Verdict &verdict, QIODevice &output, QIODevice &errors)
{
    for (const QString &line : verdict.listing)
        printLine(output, line);
    printProblems(errors, verdict.findings);
    printLine(output,
              verdict.findings.isEmpty()
                  ? QStringLiteral("no problems found")
                  : QStringLiteral("%1, %2").arg(plural(verdict.errors, "error", "errors"),
                                                 plural(verdict.warnings, "warning", "warnings")));
    return verdict.errors ? ExitBadData : ExitSuccess;
}

} // namespace

const Command &checkEntry()
{
    static const Command command = {
        QStringLiteral("check"),
        QStringLiteral("Reports what the window would make of Terrain.dat and Special.dat."),
        {dirArgument()},
        {},
        [](const Invocation &run) { return checkCommand(run.in(), run.output, run.errors); }};
    return command;
}

int checkCommand(const Folder &in, QIODevice &output, QIODevice &errors)
{
    // Judging is finished before the first line is printed, so an exception thrown during it
    // leaves no half-written listing.
    return print(judge(readFiles(in)), output, errors);
}

} // namespace vellacort::datatool
