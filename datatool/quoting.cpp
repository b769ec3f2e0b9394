#include "datatool/quoting.h"

#include "data/records.h"

namespace vellacort::datatool {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString visible(const QString &name)
{
    QString shown = unpadded(name);
    for (QChar &c : shown)
        if (isControl(c.unicode())) c = u'?';
    return shown;
}

} // namespace vellacort::datatool
