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
#include <deque>
#include <QCoreApplication>
#include <QFileInfo>
#include <vector>

namespace vellacort::datatool {

const QList<Command> &commands()
{
    static const QList<Command> list = {dumpEntry(), buildEntry(), checkEntry(), tableEntry()};
    return list;
}

namespace {

bool writesFiles(const Command &command)
{
    // Options are compared by their names, as QCommandLineOption has no equality operator.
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

// "[DIR]" for a folder that may be left out, "DIR" for one that must be given.
QString folderSyntax(const FolderArgument &folder)
{
    return folder.fallback ? QStringLiteral("[%1]").arg(folder.name) : folder.name;
}

// How the help shows the folders a command is given.
QString foldersSyntax(const Command &command)
{
    QStringList parts;
    for (const FolderArgument &a : command.folders)
        parts << folderSyntax(a);
    return parts.join(QLatin1Char(' '));
}

// The help of the tool as a whole: the commands with their summaries.
void describeTool(QCommandLineParser &parser)
{
    QString description =
        QStringLiteral("Reads, writes, checks and tabulates the data files of Vellacort T.Y.C., "
                       "Terrain.dat and Special.dat.\n\nCommands:");
    QStringList names, syntaxes;
    for (const Command &c : commands()) {
        description += QStringLiteral("\n  %1 %2").arg(c.name.leftJustified(6), c.summary);
        names << c.name;
        if (!syntaxes.contains(foldersSyntax(c))) syntaxes << foldersSyntax(c);
    }
    description += QStringLiteral("\n\n'vellacort-data COMMAND --help' tells more of each.");
    parser.setApplicationDescription(description);
    const QString last = names.takeLast();
    // The folders when every command is given the same, else that there are some.
    QStringList syntax = {QStringLiteral("COMMAND")};
    if (syntaxes.size() > 1)
        syntax << QStringLiteral("[FOLDER]...");
    else if (!syntaxes.first().isEmpty())
        syntax << syntaxes.first();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("%1 or %2.").arg(names.join(QStringLiteral(", ")), last),
        (syntax << QStringLiteral("[options]")).join(QLatin1Char(' ')));
}

void describeCommand(QCommandLineParser &parser, const Command &command)
{
    parser.setApplicationDescription(command.summary);
    parser.addPositionalArgument(command.name, QStringLiteral("The command."));
    for (const FolderArgument &a : command.folders)
        parser.addPositionalArgument(a.name, a.description, folderSyntax(a));
    parser.addOptions(command.options);
}

// The command named on the line, wherever it stands among the options: the
// first argument that is neither an option nor an option's value.
const Command *commandOn(const QStringList &arguments)
{
    // A parser for this search alone that knows the options of all commands, and so which of them
    // take a value. In "-o out dump" it takes "out" as the value of -o and finds "dump" as the
    // command.
    QCommandLineParser anyOption;
    QStringList added;
    for (const Command &c : commands())
        for (const QCommandLineOption &o : c.options)
            if (!added.contains(o.names().first())) {
                // dump and build share the output option, and Qt refuses a second option of the
                // same name with a warning, hence the list of those added.
                anyOption.addOption(o);
                added << o.names().first();
            }
    anyOption.parse(arguments); // its errors are the chosen command's to report
    const QStringList positional = anyOption.positionalArguments();
    // Null stands for no command as well as for an unknown one; runCommandLine tells them apart by
    // its own positional arguments.
    if (positional.isEmpty()) return nullptr;
    for (const Command &c : commands())
        if (c.name == positional.first()) return &c;
    return nullptr;
}

} // namespace

GivenFolders givenFolders(const Command &command, const QStringList &given)
{
    const qsizetype wanted = command.folders.size();
    if (given.size() > wanted)
        return {{}, QStringLiteral("too many arguments: '%1'").arg(quoted(given[wanted]))};
    QStringList folders;
    for (const FolderArgument &a : command.folders) {
        if (folders.size() < given.size())
            folders << given[folders.size()];
        else if (a.fallback)
            folders << *a.fallback;
        else
            return {{}, QStringLiteral("no %1 given").arg(a.name)};
    }
    return {folders, {}};
}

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
    const auto [dirs, wrong] = givenFolders(*command, positional.mid(1));
    if (!wrong.isEmpty()) return usageError(errors, wrong);
    const QString outDir = writesFiles(*command) && parser.isSet(outputOption())
                               ? parser.value(outputOption())
                           : dirs.isEmpty() ? QStringLiteral(".")
                                            : dirs.first();
    for (const QString &dir : dirs + QStringList{outDir})
        if (!QFileInfo(dir).isDir())
            return usageError(errors, QStringLiteral("'%1' is not a folder").arg(quoted(dir)));
    // Each folder through a file seam of its own; a deque keeps them in place.
    std::deque<DiskFileSystem> seams;
    std::vector<Folder> folders;
    for (const QString &dir : dirs)
        folders.push_back({seams.emplace_back(dir), shownPrefix(dir)});
    const Folder out{seams.emplace_back(outDir), shownPrefix(outDir)};
    return command->run({folders, out, parser, output, errors});
}

} // namespace vellacort::datatool
