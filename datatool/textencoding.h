#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vellacort::datatool {

enum class Charset { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1252 };

// A CSV file's text, whatever it was saved in, and the separator its fields
// are split at.
struct CsvText {
    QString text; // without the byte-order marks it starts with
    Charset charset = Charset::Utf8;
    bool undecodable = false; // UTF-16 with a broken surrogate pair
    char separator = ',';
};

// Decodes a CSV file, the one place its bytes become text. UTF-16 is known by
// its byte-order mark, or by the header's first letter followed or preceded
// by a zero byte; UTF-8 by decoding without a fault; anything else is read as
// Windows-1252, the data files' own character set. Every header begins with
// Name, so the character after it on the first line is the separator when it
// is a comma, semicolon or tab; without the header, the one of them that the
// first line holds most, a comma on a tie.
CsvText decodeCsvText(QByteArrayView bytes);

// "UTF-16 (little-endian)", "Windows-1252" and the like.
QString charsetName(Charset charset);

// "comma", "semicolon" or "tab".
QString separatorName(char separator);

// The name as it was probably meant when it reads as UTF-8 text that was
// decoded as Windows-1252 and encoded again ("PrÃ©s" for "Prés").
std::optional<QString> undoubledName(const QString &name);

} // namespace vellacort::datatool
