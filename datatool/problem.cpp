#include "datatool/problem.h"

#include <algorithm>

namespace vellacort::datatool {

QString Problem::text() const
{
    if (line == 0) return QStringLiteral("%1: %2").arg(file, message);
    if (column == 0) return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

void sortByPosition(QList<Problem> &problems)
{
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    });
}

} // namespace vellacort::datatool
