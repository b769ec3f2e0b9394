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

QString quoted(QStringView text, qsizetype most)
{
    QString shown;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++characters) {
        if (characters == most) return shown + u'…';
        // A surrogate pair is one character; half of one is shown by its code point.
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const char32_t c =
            units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (isControl(c) || (units == 1 && text[i].isSurrogate()))
            shown += codePoint(c);
        else
            shown += text.sliced(i, units);
        i += units;
    }
    return shown;
}

QString visible(const QString &name)
{
    return quoted(unpadded(name));
}

} // namespace vellacort::datatool
