#pragma once

#include "datatool/command.h"

namespace vellacort::datatool {

// build: terrain.csv and special.csv to Terrain.dat and Special.dat.
const Command &buildEntry();

struct BuildOptions {
    bool keepNames = false; // names that look double-encoded kept as they are
    bool dryRun = false;    // what would change said, and nothing written
};

// Reads through `in` and writes through `out`, saying first what changes in
// the record files `out` holds.
int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 const BuildOptions &options = {});

} // namespace vellacort::datatool
