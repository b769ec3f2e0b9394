#include "datatool/commands.h"

#include "data/loaders.h"
#include "datatool/inputs.h"
#include "services/runtimeerror.h"

namespace vellacort::datatool {

void printLine(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8() + '\n');
}

std::optional<NamedBytes> readInput(const Folder &folder, const QString &name,
                                    QList<Problem> &problems)
{
    QString found;
    try {
        found = folder.files.find(name);
        if (found.isEmpty()) {
            problems << Problem{folder.shown(name), 0, 0, QStringLiteral("not found")};
            return std::nullopt;
        }
        return NamedBytes{folder.shown(found), readWhole(folder.files, found)};
    } catch (const RuntimeError &e) {
        problems << Problem{folder.shown(found.isEmpty() ? name : found), 0, 0,
                            e.cause() + QStringLiteral(" while reading it")};
        return std::nullopt;
    }
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

namespace {

int refuse(const QList<Problem> &problems, QIODevice &errors)
{
    for (const Problem &p : problems)
        printLine(errors, p.text());
    printLine(errors, QStringLiteral("vellacort-data: %1, so no file was written")
                          .arg(plural(int(problems.size()), "problem", "problems")));
    return ExitBadData;
}

// `counts` runs parallel to `files`: counts[i] belongs to files[i], so both need the same length
// and order.
int write(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
          QIODevice &output, QIODevice &errors)
{
    const QStringList failures = replaceFiles(out, files);
    for (const QString &f : failures)
        printLine(errors, f);
    if (!failures.isEmpty()) return ExitBadData;
    for (qsizetype i = 0; i < files.size(); ++i)
        printLine(output, QStringLiteral("%1: %2").arg(out.shown(files[i].name),
                                                       plural(counts[i], "record", "records")));
    return ExitSuccess;
}

} // namespace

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
    return write(out,
                 {{kTerrainCsv, terrainCsv(tables.terrains, tables.specials)},
                  {kSpecialCsv, specialCsv(tables.specials)}},
                 {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 bool keepNames)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainCsv, problems);
    const auto special = readInput(in, kSpecialCsv, problems);
    DataTables tables;
    if (terrain && special) tables = parseCsvFiles(*terrain, *special, problems, keepNames);
    // Notes are printed before a refusal too: they tell which character set a file was read in,
    // which may explain the problems that follow.
    for (const QString &note : tables.notes)
        printLine(output, note);
    if (!problems.isEmpty()) return refuse(problems, errors);
    return write(
        out,
        {{kTerrainFile, terrainDat(tables.terrains)}, {kSpecialFile, specialDat(tables.specials)}},
        {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

} // namespace vellacort::datatool
