#pragma once

#include <QIODevice>
#include <QString>

namespace vellacort::datatool {

// Writes `text` as UTF-8 and ends the line.
void printLine(QIODevice &device, const QString &text);

// "1 record", "2 records".
QString plural(int n, const char *one, const char *many);

} // namespace vellacort::datatool
