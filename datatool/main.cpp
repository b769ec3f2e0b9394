// vellacort-data: reads, writes, checks and tabulates the two data files.
#include "datatool/commands.h"
#include "services/filesystem.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace vellacort;
using namespace vellacort::datatool;

namespace {

struct Command {
    QString name;
    QString summary;
};

const QList<Command> &commands()
{
    static const QList<Command> list = {
        {QStringLiteral("dump"),
         QStringLiteral("Writes terrain.csv and special.csv from Terrain.dat and Special.dat.")},
        {QStringLiteral("build"),
         QStringLiteral("Writes Terrain.dat and Special.dat from terrain.csv and special.csv.")},
        {QStringLiteral("check"),
         QStringLiteral("Reports what the window would make of Terrain.dat and Special.dat.")},
        {QStringLiteral("table"),
         QStringLiteral("Writes every choice the window allows, with its Food, Shields and "
                        "Trade, as CSV to standard output.")},
    };
    return list;
}

int usageError(QIODevice &errors, const QString &message)
{
    printLine(errors, QStringLiteral("vellacort-data: %1").arg(message));
    printLine(errors, QStringLiteral("Try 'vellacort-data --help' for more information."));
    return ExitUsage;
}

QString shownPrefix(const QString &dir)
{
    if (dir == QLatin1String(".")) return {};
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

int run(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    QString command;
    for (const QString &a : arguments.mid(1)) {
        if (a.startsWith(QLatin1Char('-'))) continue;
        command = a;
        break;
    }
    const auto known = std::find_if(commands().begin(), commands().end(),
                                    [&](const Command &c) { return c.name == command; });

    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption outputDir({QStringLiteral("o"), QStringLiteral("output")},
                                       QStringLiteral("Write the files into <OUTDIR> (default: "
                                                      "the folder read)."),
                                       QStringLiteral("OUTDIR"));
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("Replace terrain.csv and special.csv if they "
                                                  "exist."));
    const QCommandLineOption keepNames(QStringLiteral("keep-names"),
                                       QStringLiteral("Keep names that look double-encoded "
                                                      "(\"PrÃ©s\" for \"Prés\") as they are."));
    const QCommandLineOption terrain({QStringLiteral("t"), QStringLiteral("terrain")},
                                     QStringLiteral("Only the terrain named <NAME>; may be given "
                                                    "more than once."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption government(
        {QStringLiteral("g"), QStringLiteral("government")},
        QStringLiteral("Only the government group <GROUP>, named by any word of it (democracy, "
                       "communism, despotism ...); may be given more than once."),
        QStringLiteral("GROUP"));

    if (known == commands().end()) {
        QString description = QStringLiteral(
            "Reads, writes, checks and tabulates the data files of Vellacort T.Y.C., "
            "Terrain.dat and Special.dat.\n\nCommands:");
        for (const Command &c : commands())
            description += QStringLiteral("\n  %1 %2").arg(c.name.leftJustified(6), c.summary);
        description += QStringLiteral("\n\n'vellacort-data COMMAND --help' tells more of each.");
        parser.setApplicationDescription(description);
        parser.addPositionalArgument(QStringLiteral("command"),
                                     QStringLiteral("dump, build, check or table."),
                                     QStringLiteral("COMMAND [DIR] [options]"));
    } else {
        parser.setApplicationDescription(known->summary);
        parser.addPositionalArgument(command, QStringLiteral("The command."));
        parser.addPositionalArgument(
            QStringLiteral("DIR"),
            QStringLiteral("The folder of the files read (default: the current folder). Names "
                           "are matched without regard to letter case."),
            QStringLiteral("[DIR]"));
        if (command == QLatin1String("dump") || command == QLatin1String("build"))
            parser.addOption(outputDir);
        if (command == QLatin1String("dump")) parser.addOption(force);
        if (command == QLatin1String("build")) parser.addOption(keepNames);
        if (command == QLatin1String("table")) parser.addOptions({terrain, government});
    }

    if (!parser.parse(arguments)) return usageError(errors, parser.errorText());
    if (parser.isSet(help)) {
        output.write(parser.helpText().toUtf8());
        return ExitSuccess;
    }
    if (parser.isSet(version)) {
        printLine(output,
                  QStringLiteral("vellacort-data %1").arg(QCoreApplication::applicationVersion()));
        return ExitSuccess;
    }
    if (command.isEmpty()) return usageError(errors, QStringLiteral("no command given"));
    if (known == commands().end())
        return usageError(errors, QStringLiteral("unknown command '%1'").arg(command));

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 2)
        return usageError(errors, QStringLiteral("too many arguments: '%1'").arg(positional[2]));
    const QString inDir = positional.size() == 2 ? positional[1] : QStringLiteral(".");
    const bool writes = command == QLatin1String("dump") || command == QLatin1String("build");
    const QString outDir = writes && parser.isSet(outputDir) ? parser.value(outputDir) : inDir;
    for (const QString &dir : {inDir, outDir})
        if (!QFileInfo(dir).isDir())
            return usageError(errors, QStringLiteral("'%1' is not a folder").arg(dir));

    DiskFileSystem inFiles(inDir);
    DiskFileSystem outFiles(outDir);
    const Folder in{inFiles, shownPrefix(inDir)};
    const Folder out{outFiles, shownPrefix(outDir)};
    if (command == QLatin1String("dump"))
        return dumpCommand(in, out, parser.isSet(force), output, errors);
    if (command == QLatin1String("build"))
        return buildCommand(in, out, output, errors, parser.isSet(keepNames));
    if (command == QLatin1String("check")) return checkCommand(in, output, errors);

    TableFilter filter;
    filter.terrains = parser.values(terrain);
    for (const QString &name : parser.values(government)) {
        const auto g = governmentNamed(name);
        if (!g)
            return usageError(errors,
                              QStringLiteral("no government group is named '%1'").arg(name));
        filter.governments << *g;
    }
    return tableCommand(in, filter, output, errors);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellacort-data"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLACORT_VERSION));
    QFile output, errors;
    output.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    int status = run(app.arguments(), output, errors);
    if (!output.flush() && status == ExitSuccess) {
        printLine(errors, QStringLiteral("vellacort-data: standard output could not be written"));
        status = ExitBadData;
    }
    return status;
}
