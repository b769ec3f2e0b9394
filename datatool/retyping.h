#pragma once

#include <optional>
#include <QString>

namespace vellacort::datatool {

// What a name's change looks like when a spreadsheet made it rather than the
// modder: a name such as "007", "1/2" or "5%" read as a number, a date or a
// percentage, its leading ' taken for the mark that keeps a cell text, a
// letter saved as '?' in a character set without it. Says so and what to do;
// nothing when the change looks meant.
// Both names are unpadded.
std::optional<QString> retypingHint(const QString &oldName, const QString &newName);

} // namespace vellacort::datatool
