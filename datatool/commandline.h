#pragma once

#include <QIODevice>
#include <QStringList>

namespace vellacort::datatool {

// Runs a command line, the program's name first: the command may stand
// before, between or after its options.
int runCommandLine(const QStringList &arguments, QIODevice &output, QIODevice &errors);

} // namespace vellacort::datatool
