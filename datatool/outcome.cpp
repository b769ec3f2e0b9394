#include "datatool/outcome.h"

#include "datatool/command.h"
#include "datatool/printing.h"

namespace vellacort::datatool {

int refuse(const QList<Problem> &problems, QIODevice &errors)
{
    printProblems(errors, problems);
    return sayNothingWritten(int(problems.size()), errors);
}

int sayNothingWritten(int count, QIODevice &errors)
{
    printLine(errors, QStringLiteral("vellacort-data: %1, so no file was written")
                          .arg(plural(count, "problem", "problems")));
    return ExitBadData;
}

int writeFiles(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
               QIODevice &output, QIODevice &errors)
{
    const QStringList failures = replaceFiles(out, files);
    for (const QString &f : failures)
        printLine(errors, f);
    if (!failures.isEmpty()) return ExitBadData;
    sayRecordCounts(out, files, counts, output);
    return ExitSuccess;
}

void sayRecordCounts(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
                     QIODevice &output)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        printLine(output, QStringLiteral("%1: %2").arg(out.shown(files[i].name),
                                                       plural(counts[i], "record", "records")));
}

} // namespace vellacort::datatool
