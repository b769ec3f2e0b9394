#pragma once

#include "datatool/problem.h"

#include <QIODevice>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// Writes `text` as UTF-8 and ends the line.
void printLine(QIODevice &device, const QString &text);

// The most problems a command lists; the others are only counted.
inline constexpr int kProblemsListed = 100;

// Each problem on a line of its own, the first kProblemsListed of them, then
// "and 12 more" for the rest.
void printProblems(QIODevice &device, const QList<Problem> &problems);

// "1 record", "2 records".
QString plural(int n, const char *one, const char *many);

} // namespace vellacort::datatool
