#pragma once

#include "datatool/fileio.h"
#include "model/tilestate.h"

#include <functional>
#include <optional>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QStringList>

namespace vellacort::datatool {

enum ExitCode : int { ExitSuccess = 0, ExitBadData = 1, ExitUsage = 2 };

// What a command is run with: its folders, its parsed options, and where
// what it has to say goes (problems to `errors`), a line each.
struct Invocation {
    const Folder &in;
    const Folder &out; // the folder written: -o, else `in`
    const QCommandLineParser &options;
    QIODevice &output;
    QIODevice &errors;
};

// A command of the tool: its name, what its help says, its own options and
// what runs it.
struct Command {
    QString name;
    QString summary;
    QList<QCommandLineOption> options;
    std::function<int(const Invocation &)> run;
};

// The commands, in the order the help lists them.
const QList<Command> &commands();

// Runs a command line, the program's name first: the command may stand
// before, between or after its options.
int runCommandLine(const QStringList &arguments, QIODevice &output, QIODevice &errors);

// The commands themselves. Each reads through `in` and writes files through
// `out`.

// Terrain.dat and Special.dat to terrain.csv and special.csv.
int dumpCommand(const Folder &in, const Folder &out, bool force, QIODevice &output,
                QIODevice &errors);

// terrain.csv and special.csv to Terrain.dat and Special.dat; names that look
// double-encoded are refused unless `keepNames`.
int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 bool keepNames = false);

// What the window would make of Terrain.dat and Special.dat.
int checkCommand(const Folder &in, QIODevice &output, QIODevice &errors);

// Every choice the window allows, with its figures, as CSV; only the named
// terrains and government groups when any are named.
struct TableFilter {
    QStringList terrains;
    QList<Government> governments;
};
int tableCommand(const Folder &in, const TableFilter &filter, QIODevice &output, QIODevice &errors);

// A government group by its caption or any word of it, in any letter case.
std::optional<Government> governmentNamed(const QString &name);

void printLine(QIODevice &device, const QString &text);

} // namespace vellacort::datatool
