#pragma once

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
    QString text;    // quotes removed, doubled quotes made single
    TextPosition at; // its first character, the opening quote if quoted
};

struct CsvProblem {
    TextPosition at;
    QString message;
};

struct CsvContent {
    QList<QList<CsvField>> rows; // lines holding nothing are not rows
    QList<CsvProblem> problems;  // a line that breaks the quoting is no row
};

// Splits text into fields at `separator`, with RFC 4180 quoting. Lines may
// end in LF, CR LF or CR; nothing is trimmed. A line with a quoting fault is
// reported and skipped, and reading goes on with the next line.
CsvContent readCsv(QStringView text, char separator = ',');

// What a spreadsheet adds when it saves a rectangle of cells: rows whose cells
// are all empty are dropped, and each later row loses the empty fields at its
// end that reach past the first row's last non-empty field.
void dropSpreadsheetPadding(CsvContent &csv);

} // namespace vellacort::datatool
