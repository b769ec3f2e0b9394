#include "datatool/textencoding.h"

#include "datatool/quoting.h"
#include "services/cp1252.h"

#include <algorithm>
#include <QStringDecoder>

namespace vellacort::datatool {
namespace {

constexpr QChar kByteOrderMark(0xFEFF);
constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF");

std::optional<Charset> utf16Order(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE")) return Charset::Utf16LittleEndian;
    if (bytes.startsWith("\xFE\xFF")) return Charset::Utf16BigEndian;
    if (bytes.size() < 2) return std::nullopt;
    // A CSV file starts with its header's first letter: a zero byte beside it
    // is UTF-16 saved without its mark.
    if (bytes[0] != 0 && bytes[1] == 0) return Charset::Utf16LittleEndian;
    // For example, 00 4E is a big-endian "N" and 4E 00 a little-endian one. Two zero bytes, or
    // none, decide nothing.
    if (bytes[0] == 0 && bytes[1] != 0) return Charset::Utf16BigEndian;
    return std::nullopt;
}

QString notUtf16(Charset order, const QString &why)
{
    return QStringLiteral("is not valid %1 text: %2; save the file as UTF-8")
        .arg(charsetName(order), why);
}

// Where the characters of UTF-16 text with a byte missing fall out of step:
// the first that is a letter, digit, punctuation or line end of the header's
// and the records' own moved into the other byte.
qsizetype outOfStep(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t moved = c >> 8;
        if ((c & 0xFF) == 0 &&
            (moved == u'\n' || moved == u'\r' || (moved >= 0x20 && moved < 0x7F)))
            return i;
    }
    return text.size();
}

CsvText decodeUtf16(QByteArrayView bytes, Charset order)
{
    QStringDecoder decode(
        order == Charset::Utf16LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const bool odd = bytes.size() % 2 != 0;
    QString text = decode(bytes.first(bytes.size() - (odd ? 1 : 0)));
    QList<EncodingFault> faults;
    // Half of a surrogate pair is no character: it reads as '?'.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            if (faults.isEmpty())
                faults << EncodingFault{
                    i, notUtf16(order, QStringLiteral("%1 is half of a surrogate pair, without "
                                                      "the other half")
                                           .arg(codePoint(text[i].unicode())))};
            text[i] = u'?';
        }
    }
    if (odd) {
        const qsizetype at = outOfStep(text);
        if (at == text.size()) {
            faults << EncodingFault{at, notUtf16(order, QStringLiteral("the file has an odd "
                                                                       "number of bytes, its last "
                                                                       "one half a character"))};
        } else {
            faults << EncodingFault{at,
                                    notUtf16(order, QStringLiteral("the file has an odd number "
                                                                   "of bytes: a byte is missing, "
                                                                   "and from here on its "
                                                                   "characters are out of step")),
                                    true};
        }
    }
    return {text, order, faults};
}

CsvText decodeBytes(QByteArrayView bytes)
{
    if (const auto order = utf16Order(bytes)) return decodeUtf16(bytes, *order);
    if (bytes.startsWith(kUtf8ByteOrderMark)) {
        bytes = bytes.sliced(kUtf8ByteOrderMark.size());
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            CsvText text = decodeUtf16(bytes, *utf16Order(bytes));
            text.faults.prepend(
                {0, QStringLiteral("starts with two byte-order marks, one of UTF-8 and one of %1; "
                                   "it was read as %1: save the file as UTF-8")
                        .arg(charsetName(text.charset))});
            return text;
        }
    }
    // The decoder keeps every mark: those the text starts with are dropped
    // below, and one inside it is a character like any other.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return {text, Charset::Utf8, {}};
    return {decodeCp1252(bytes), Charset::Windows1252, {}};
}

char separatorOf(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    const QStringView line = text.first(end);
    static constexpr char kSeparators[] = {',', ';', '\t'};
    for (const QLatin1StringView name :
         {QLatin1StringView("Name"), QLatin1StringView("\"Name\"")}) {
        if (line.size() <= name.size() ||
            line.first(name.size()).compare(name, Qt::CaseInsensitive))
            continue;
        const QChar after = line[name.size()];
        for (const char separator : kSeparators)
            if (after == QLatin1Char(separator)) return separator;
    }
    char most = ',';
    for (const char c : kSeparators)
        if (line.count(QLatin1Char(c)) > line.count(QLatin1Char(most))) most = c;
    return most;
}

} // namespace

CsvText decodeCsvText(QByteArrayView bytes)
{
    CsvText text = decodeBytes(bytes);
    qsizetype marks = 0;
    while (marks < text.text.size() && text.text[marks] == kByteOrderMark)
        ++marks;
    text.text.remove(0, marks);
    for (EncodingFault &fault : text.faults)
        fault.at = std::max<qsizetype>(0, fault.at - marks);
    text.separator = separatorOf(text.text);
    return text;
}

QString charsetName(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return QStringLiteral("UTF-8");
    case Charset::Utf16LittleEndian:
        return QStringLiteral("UTF-16 (little-endian)");
    case Charset::Utf16BigEndian:
        return QStringLiteral("UTF-16 (big-endian)");
    case Charset::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

QString separatorName(char separator)
{
    switch (separator) {
    case ';':
        return QStringLiteral("semicolon");
    case '\t':
        return QStringLiteral("tab");
    default:
        return QStringLiteral("comma");
    }
}

std::optional<QString> undoubledName(const QString &name)
{
    // An é encoded twice reads "Ã©": its Windows-1252 bytes C3 A9 are valid UTF-8 for é, which is
    // returned. A plain é is the byte E9, not valid alone, and ASCII text comes back the same;
    // both give nothing.
    const QByteArray bytes = encodeCp1252(name);
    if (decodeCp1252(bytes) != name) return std::nullopt; // not all of it is Windows-1252
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString meant = utf8(bytes);
    if (utf8.hasError() || meant == name) return std::nullopt;
    return meant;
}

} // namespace vellacort::datatool
