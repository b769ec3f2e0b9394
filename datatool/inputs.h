#pragma once

#include "datatool/datacsv.h"
#include "datatool/fileio.h"

#include <optional>

namespace vellacort::datatool {

// A file found as the window finds its data files, read whole; when it is
// not there or cannot be read, nothing, and the problem noted.
std::optional<NamedBytes> readInput(const Folder &folder, const QString &name,
                                    QList<Problem> &problems);

// "1 record", "2 records".
QString plural(int n, const char *one, const char *many);

} // namespace vellacort::datatool
