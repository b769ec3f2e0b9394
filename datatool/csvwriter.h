#pragma once

#include <QByteArray>
#include <QStringList>

namespace vellacort::datatool {

// One line of comma-separated UTF-8 text, ended by LF. A field is quoted when
// it holds a comma, a quote or a line break, or begins or ends with a space;
// quotes in it are doubled.
QByteArray csvLine(const QStringList &fields);

} // namespace vellacort::datatool
