#pragma once

#include "datatool/fileio.h"

#include <functional>
#include <optional>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>
#include <vector>

namespace vellacort::datatool {

enum ExitCode : int { ExitSuccess = 0, ExitBadData = 1, ExitUsage = 2 };

// A folder a command is given on its line: its name and text in the help,
// and what it is when left out. One without a fallback must be given, and
// stands before those with one.
struct FolderArgument {
    QString name;
    QString description;
    std::optional<QString> fallback = std::nullopt;
};

// What a command is run with: its folders, opened, its parsed options, and
// where what it has to say goes (problems to `errors`), a line each.
struct Invocation {
    const std::vector<Folder> &folders; // one for each of its FolderArguments, in their order
    const Folder &out;                  // the folder written: -o, else the first folder
    const QCommandLineParser &options;
    QIODevice &output;
    QIODevice &errors;
    const Folder &in() const { return folders.front(); }
};

// A command of the tool: its name, what its help says, its folders, its own
// options and what runs it. Each command's file holds its own; the command
// line checks the folders for all of them alike.
struct Command {
    QString name;
    QString summary;
    QList<FolderArgument> folders;
    QList<QCommandLineOption> options;
    std::function<int(const Invocation &)> run;
};

// [DIR]: the folder of the files read, the current one unless named.
const FolderArgument &dirArgument();

// -o: the folder a command that writes files writes them into.
const QCommandLineOption &outputOption();

// Says what is wrong with the command line and where help is; returns
// ExitUsage.
int usageError(QIODevice &errors, const QString &message);

} // namespace vellacort::datatool
