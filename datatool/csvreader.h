#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// Where something is in a text file: line and column from 1, the column
// counted in characters.
struct TextPosition {
    int line = 1;
    int column = 1;
};

struct CsvField {
    QByteArray bytes; // quotes removed, doubled quotes made single
    TextPosition at;  // its first character, the opening quote if quoted
};

struct CsvProblem {
    TextPosition at;
    QString message;
};

struct CsvContent {
    QList<QList<CsvField>> rows; // lines holding nothing are not rows
    QList<CsvProblem> problems;  // a line that breaks the quoting is no row
};

// Splits comma-separated text into fields, with RFC 4180 quoting. A leading
// byte-order mark is skipped; lines may end in LF, CR LF or CR; nothing is
// trimmed. A line with a quoting fault is reported and skipped, and reading
// goes on with the next line.
CsvContent readCsv(QByteArrayView text);

} // namespace vellacort::datatool
