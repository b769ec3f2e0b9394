#include "datatool/printing.h"

namespace vellacort::datatool {

void printLine(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8() + '\n');
}

void printProblems(QIODevice &device, const QList<Problem> &problems)
{
    for (qsizetype i = 0; i < problems.size() && i < kProblemsListed; ++i)
        printLine(device, problems[i].text());
    if (problems.size() > kProblemsListed)
        printLine(device, QStringLiteral("and %1 more").arg(problems.size() - kProblemsListed));
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace vellacort::datatool
