#include "datatool/build.h"

#include "data/terrainlist.h"
#include "datatool/changes.h"
#include "datatool/csvbuild.h"
#include "datatool/datfiles.h"
#include "datatool/inputs.h"
#include "datatool/outcome.h"
#include "datatool/printing.h"
#include "datatool/recordfaults.h"
#include "datatool/verdict.h"

namespace vellacort::datatool {
namespace {

// The record files being replaced, each missing when there is none.
struct CurrentFiles {
    std::optional<NamedBytes> terrain;
    std::optional<NamedBytes> special;
};

// Names already in a record file: not the double-encoding guess's to judge.
template <typename Record> QSet<QString> namesIn(const std::optional<NamedBytes> &file)
{
    QSet<QString> names;
    if (file)
        for (const Record &r : wholeRecords<Record>(file->bytes))
            names << unpadded(r.Name);
    return names;
}

// Says what changes against the current files, a line each and then one
// line for them all; false when they hold the new records already.
bool sayChanges(const CurrentFiles &current, const DataTables &tables, QIODevice &output)
{
    QList<FileChanges> changes;
    if (current.terrain) changes << terrainChanges(*current.terrain, tables.terrains);
    if (current.special) changes << specialChanges(*current.special, tables.specials);
    if (changes.isEmpty()) return true;
    QStringList summaries;
    bool any = changes.size() < 2;
    for (const FileChanges &c : changes) {
        for (const QString &line : c.lines)
            printLine(output, line);
        summaries << c.summary();
        any = any || c.any();
    }
    if (!any) {
        printLine(output, QStringLiteral("nothing changed: %1 and %2 hold these records already")
                              .arg(changes[0].file, changes[1].file));
        return false;
    }
    printLine(output, summaries.join(QStringLiteral("; ")));
    return true;
}

// A row emptied in terrain.csv moves every record after it up one, and the
// last listed ones go missing: the refusal names the empty rows, in place of
// the missing records when they account for them all.
void nameEmptyRows(Verdict &verdict, const NamedBytes &terrainCsv, const QList<int> &emptyRows)
{
    if (!verdict.missingTerrains || emptyRows.isEmpty()) return;
    QList<Problem> rows;
    for (const int line : emptyRows)
        rows << Problem{terrainCsv.shown, line, 0,
                        QStringLiteral("an empty row: the records after it would move up one, "
                                       "and the window needs %1 terrain records")
                            .arg(kTerrainListLength)};
    const qsizetype at = verdict.missingTerrains->finding;
    if (emptyRows.size() >= verdict.missingTerrains->records) {
        verdict.findings.removeAt(at);
        --verdict.errors;
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        verdict.findings.insert(at + i, rows[i]);
    verdict.errors += int(rows.size());
    verdict.missingTerrains.reset();
}

} // namespace

const Command &buildEntry()
{
    static const QCommandLineOption keepNames(
        QStringLiteral("keep-names"),
        QStringLiteral(
            "Keep names that look double-encoded (\"PrÃ©s\" for \"Prés\") as they are."));
    static const QCommandLineOption dryRun(
        {QStringLiteral("n"), QStringLiteral("dry-run")},
        QStringLiteral("Say what would change, and write nothing."));
    static const Command command = {
        QStringLiteral("build"),
        QStringLiteral("Writes Terrain.dat and Special.dat from terrain.csv and special.csv."),
        {dirArgument()},
        {outputOption(), keepNames, dryRun},
        [](const Invocation &run) {
            return buildCommand(run.in(), run.out, run.output, run.errors,
                                {run.options.isSet(keepNames), run.options.isSet(dryRun)});
        }};
    return command;
}

int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 const BuildOptions &options)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainCsv, problems);
    const auto special = readInput(in, kSpecialCsv, problems);
    const CurrentFiles current{readIfPresent(out, kTerrainFile, problems),
                               readIfPresent(out, kSpecialFile, problems)};
    DataTables tables;
    if (terrain && special)
        tables = parseCsvFiles(*terrain, *special, problems,
                               {options.keepNames, namesIn<TerrainRecord>(current.terrain),
                                namesIn<SpecialRecord>(current.special)});
    for (const QString &note : tables.notes)
        printLine(output, note);
    if (!problems.isEmpty()) return refuse(problems, errors);

    // What the window would make of the new files is check's to say, and an
    // error there is one here.
    const QList<NewFile> files = {{kTerrainFile, terrainDat(tables.terrains)},
                                  {kSpecialFile, specialDat(tables.specials)}};
    Verdict verdict = judge({NamedBytes{out.shown(files[0].name), files[0].bytes},
                             NamedBytes{out.shown(files[1].name), files[1].bytes},
                             {}});
    nameEmptyRows(verdict, *terrain, tables.emptyTerrainRows);
    // What would change shows what a refusal is about, a row emptied say.
    const bool changes = sayChanges(current, tables, output);
    printProblems(errors, verdict.findings);
    if (verdict.errors) return sayNothingWritten(verdict.errors, errors);
    if (!changes) return ExitSuccess;
    const QList<int> counts = {int(tables.terrains.size()), int(tables.specials.size())};
    if (options.dryRun) {
        sayRecordCounts(out, files, counts, output);
        printLine(output, QStringLiteral("vellacort-data: --dry-run, so no file was written"));
        return ExitSuccess;
    }
    return writeFiles(out, files, counts, output, errors);
}

} // namespace vellacort::datatool
