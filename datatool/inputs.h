#pragma once

#include "datatool/fileio.h"
#include "datatool/problem.h"

#include <optional>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// A file found as the window finds its data files, read whole; when it is
// not there, cannot be read or is larger than it could sensibly be
// (sizebounds.h), nothing, and the problem noted.
std::optional<NamedBytes> readInput(const Folder &folder, const QString &name,
                                    QList<Problem> &problems);

// The same for a file that may be absent: nothing, and no problem, when it is
// not there.
std::optional<NamedBytes> readIfPresent(const Folder &folder, const QString &name,
                                        QList<Problem> &problems);

} // namespace vellacort::datatool
