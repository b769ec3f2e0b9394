#pragma once

#include "datatool/command.h"
#include "model/tilestate.h"

#include <QList>
#include <QStringList>

namespace vellacort::datatool {

// table: every choice the window allows, with its figures, as CSV.
const Command &tableEntry();

// Only the named terrains and government groups when any are named.
struct TableFilter {
    QStringList terrains;
    QList<Government> governments;
};
int tableCommand(const Folder &in, const TableFilter &filter, QIODevice &output, QIODevice &errors);

} // namespace vellacort::datatool
