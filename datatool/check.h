#pragma once

#include "datatool/command.h"

namespace vellacort::datatool {

// check: what the window would make of Terrain.dat and Special.dat.
const Command &checkEntry();

int checkCommand(const Folder &in, QIODevice &output, QIODevice &errors);

} // namespace vellacort::datatool
