#include "datatool/printing.h"

namespace vellacort::datatool {

void printLine(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8() + '\n');
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace vellacort::datatool
