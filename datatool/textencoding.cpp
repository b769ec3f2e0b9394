/*
 * Turns the bytes of a CSV file into UTF-8 from the encoding it was saved in, and guesses its
 * separator. The order of the tests matters: UTF-16 first, by its mark or a zero byte, then UTF-8
 * if it decodes without fault, and Windows-1252 for what is left. A similar UTF-8 test spots a
 * name that was encoded twice.
 */
#include "datatool/textencoding.h"

#include "services/cp1252.h"

#include <algorithm>
#include <QStringDecoder>

namespace vellacort::datatool {
namespace {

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

} // namespace

CsvText decodeCsvText(QByteArrayView bytes)
{
    if (const auto order = utf16Order(bytes)) {
        QStringDecoder decode(*order == Charset::Utf16LittleEndian ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE,
                              QStringDecoder::Flag::Stateless);
        QString text = decode(bytes);
        // Left in, the mark would become part of the first column's name.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return {text.toUtf8(), *order, decode.hasError() || !text.isValidUtf16()};
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works, and notes a fault, only when its result is converted.
    const QString decoded = utf8(bytes);
    // The input is returned, not `decoded`: it is already UTF-8 and only the check was needed.
    if (!utf8.hasError()) return {bytes.toByteArray(), Charset::Utf8, false};
    return {decodeCp1252(bytes).toUtf8(), Charset::Windows1252, false};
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

char detectSeparator(QByteArrayView utf8)
{
    qsizetype end = 0;
    while (end < utf8.size() && utf8[end] != '\n' && utf8[end] != '\r')
        ++end;
    const QByteArrayView line = utf8.first(end);
    static constexpr char kSeparators[] = {',', ';', '\t'};
    for (const QByteArrayView name : {QByteArrayView("Name"), QByteArrayView("\"Name\"")}) {
        // A nonzero `compare` means a difference. A line that starts with the Name column settles
        // it by the next character: `Name;A,B,C` gives a semicolon although commas are more.
        if (line.size() <= name.size() ||
            line.first(name.size()).compare(name, Qt::CaseInsensitive))
            continue;
        const char after = line[name.size()];
        if (std::find(std::begin(kSeparators), std::end(kSeparators), after) !=
            std::end(kSeparators))
            return after;
    }
    char most = ',';
    // Only a strictly higher count replaces the choice, so a tie keeps the earlier one, and a line
    // with none of the three gives a comma.
    for (const char c : kSeparators)
        if (line.count(c) > line.count(most)) most = c;
    return most;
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
