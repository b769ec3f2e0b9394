// The command line: which command it names, and that command run on the
// folders it names.
#include "datatool/commandline.h"

#include "datatool/build.h"
#include "datatool/check.h"
#include "datatool/dump.h"
#include "datatool/printing.h"
#include "datatool/quoting.h"
#include "datatool/table.h"
#include "services/filesystem.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFileInfo>

namespace vellacort::datatool {
namespace {

// The commands, in the order the help lists them.
const QList<Command> &commands()
{
    static const QList<Command> list = {dumpEntry(), buildEntry(), checkEntry(), tableEntry()};
    return list;
}

bool writesFiles(const Command &command)
{
    return std::any_of(
        command.options.begin(), command.options.end(),
        [](const QCommandLineOption &o) { return o.names() == outputOption().names(); });
}

QString shownPrefix(const QString &dir)
{
    if (dir == QLatin1String(".")) return {};
    // A folder's name is shown whole, however long.
    const QString shown = quoted(dir, dir.size());
    return shown.endsWith(QLatin1Char('/')) ? shown : shown + QLatin1Char('/');
}

// The help of the tool as a whole: the commands with their summaries.
void describeTool(QCommandLineParser &parser)
{
    QString description =
        QStringLiteral("Reads, writes, checks and tabulates the data files of Vellacort T.Y.C., "
                       "Terrain.dat and Special.dat.\n\nCommands:");
    QStringList names;
    for (const Command &c : commands()) {
        description += QStringLiteral("\n  %1 %2").arg(c.name.leftJustified(6), c.summary);
        names << c.name;
    }
    description += QStringLiteral("\n\n'vellacort-data COMMAND --help' tells more of each.");
    parser.setApplicationDescription(description);
    const QString last = names.takeLast();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("%1 or %2.").arg(names.join(QStringLiteral(", ")), last),
        QStringLiteral("COMMAND [DIR] [options]"));
}

void describeCommand(QCommandLineParser &parser, const Command &command)
{
    parser.setApplicationDescription(command.summary);
    parser.addPositionalArgument(command.name, QStringLiteral("The command."));
    parser.addPositionalArgument(
        QStringLiteral("DIR"),
        QStringLiteral("The folder of the files read (default: the current folder). Names "
                       "are matched without regard to letter case."),
        QStringLiteral("[DIR]"));
    parser.addOptions(command.options);
}

// The command named on the line, wherever it stands among the options: the
// first argument that is neither an option nor an option's value.
const Command *commandOn(const QStringList &arguments)
{
    QCommandLineParser anyOption;
    QStringList added;
    for (const Command &c : commands())
        for (const QCommandLineOption &o : c.options)
            if (!added.contains(o.names().first())) {
                anyOption.addOption(o);
                added << o.names().first();
            }
    anyOption.parse(arguments); // its errors are the chosen command's to report
    const QStringList positional = anyOption.positionalArguments();
    if (positional.isEmpty()) return nullptr;
    for (const Command &c : commands())
        if (c.name == positional.first()) return &c;
    return nullptr;
}

} // namespace

int runCommandLine(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    const Command *command = commandOn(arguments);
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (command)
        describeCommand(parser, *command);
    else
        describeTool(parser);

    if (!parser.parse(arguments)) return usageError(errors, quoted(parser.errorText()));
    if (parser.isSet(help)) {
        output.write(parser.helpText().toUtf8());
        return ExitSuccess;
    }
    if (parser.isSet(version)) {
        printLine(output,
                  QStringLiteral("vellacort-data %1").arg(QCoreApplication::applicationVersion()));
        return ExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usageError(errors, QStringLiteral("no command given"));
    if (!command)
        return usageError(errors,
                          QStringLiteral("unknown command '%1'").arg(quoted(positional.first())));
    if (positional.size() > 2)
        return usageError(errors,
                          QStringLiteral("too many arguments: '%1'").arg(quoted(positional[2])));

    const QString inDir = positional.size() == 2 ? positional[1] : QStringLiteral(".");
    const QString outDir = writesFiles(*command) && parser.isSet(outputOption())
                               ? parser.value(outputOption())
                               : inDir;
    for (const QString &dir : {inDir, outDir})
        if (!QFileInfo(dir).isDir())
            return usageError(errors, QStringLiteral("'%1' is not a folder").arg(quoted(dir)));
    DiskFileSystem inFiles(inDir);
    DiskFileSystem outFiles(outDir);
    const Folder in{inFiles, shownPrefix(inDir)};
    const Folder out{outFiles, shownPrefix(outDir)};
    return command->run({in, out, parser, output, errors});
}

} // namespace vellacort::datatool
