#pragma once

#include "datatool/command.h"

namespace vellacort::datatool {

// build: terrain.csv and special.csv to Terrain.dat and Special.dat.
const Command &buildEntry();

// Reads through `in` and writes through `out`; names that look
// double-encoded are refused unless `keepNames`.
int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 bool keepNames = false);

} // namespace vellacort::datatool
