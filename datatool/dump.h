#pragma once

#include "datatool/command.h"

namespace vellacort::datatool {

// dump: Terrain.dat and Special.dat to terrain.csv and special.csv.
const Command &dumpEntry();

// Reads through `in` and writes through `out`; refuses to replace the CSV
// files unless `force`.
int dumpCommand(const Folder &in, const Folder &out, bool force, QIODevice &output,
                QIODevice &errors);

} // namespace vellacort::datatool
