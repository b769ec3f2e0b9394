#pragma once

#include "datatool/fileio.h"

#include <functional>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>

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
// what runs it. Each command's file holds its own.
struct Command {
    QString name;
    QString summary;
    QList<QCommandLineOption> options;
    std::function<int(const Invocation &)> run;
};

// -o: the folder a command that writes files writes them into.
const QCommandLineOption &outputOption();

// Says what is wrong with the command line and where help is; returns
// ExitUsage.
int usageError(QIODevice &errors, const QString &message);

} // namespace vellacort::datatool
