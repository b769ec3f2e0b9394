#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace vellacort::datatool {

enum class Charset { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1252 };

// Where the bytes are not the text they claim to be, and how.
struct EncodingFault {
    qsizetype at; // the first character of the text concerned
    QString message;
    bool endsText = false; // the text from the line of `at` on is not to be read
};

// A CSV file's text, whatever it was saved in, and the separator its fields
// are split at.
struct CsvText {
    QString text; // without the byte-order marks it starts with
    Charset charset = Charset::Utf8;
    QList<EncodingFault> faults;
    char separator = ',';
};

// Decodes a CSV file, the one place its bytes become text. UTF-16 is known by
// its byte-order mark, or by the header's first letter followed or preceded
// by a zero byte; UTF-8 by decoding without a fault; anything else is read as
// Windows-1252, the data files' own character set. What is wrong with UTF-16
// is a fault: a UTF-8 mark before its own, half of a surrogate pair alone
// (read as '?'), an odd number of bytes (the line where its characters fall
// out of step and the rest are not to be read; or the half character at its
// end, dropped). Every header begins with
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
