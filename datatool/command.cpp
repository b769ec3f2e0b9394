#include "datatool/command.h"

#include "datatool/printing.h"

namespace vellacort::datatool {

const FolderArgument &dirArgument()
{
    static const FolderArgument argument = {
        QStringLiteral("DIR"),
        QStringLiteral("The folder of the files read (default: the current folder). Names "
                       "are matched without regard to letter case."),
        QStringLiteral(".")};
    return argument;
}

const QCommandLineOption &outputOption()
{
    static const QCommandLineOption option({QStringLiteral("o"), QStringLiteral("output")},
                                           QStringLiteral("Write the files into <OUTDIR> "
                                                          "(default: the folder read)."),
                                           QStringLiteral("OUTDIR"));
    return option;
}

int usageError(QIODevice &errors, const QString &message)
{
    printLine(errors, QStringLiteral("vellacort-data: %1").arg(message));
    printLine(errors, QStringLiteral("Try 'vellacort-data --help' for more information."));
    return ExitUsage;
}

} // namespace vellacort::datatool
