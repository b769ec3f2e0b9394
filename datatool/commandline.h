#pragma once

#include "datatool/command.h"

#include <QIODevice>
#include <QList>
#include <QStringList>

namespace vellacort::datatool {

// The commands, in the order the help lists them: the one list of them, which
// the completion, the manual page and the README are tested against.
const QList<Command> &commands();

// The folders a command is given: those on its line, then the fallbacks of
// those left out; or, when too many or too few are given, the usage error.
struct GivenFolders {
    QStringList folders;
    QString error;
};
GivenFolders givenFolders(const Command &command, const QStringList &given);

// Runs a command line, the program's name first: the command may stand
// before, between or after its options.
int runCommandLine(const QStringList &arguments, QIODevice &output, QIODevice &errors);

} // namespace vellacort::datatool
