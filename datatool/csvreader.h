#pragma once

#include <climits>
#include <optional>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// Where something is in a text file: line and column from 1, the column
// counted in characters.
struct TextPosition {
    int line = 1;
    int column = 1;
};

// The line and column of the character at `index` of text as readCsv counts
// them.
TextPosition positionOf(QStringView text, qsizetype index);

struct CsvField {
    QString text;    // quotes removed, doubled quotes made single
    TextPosition at; // its first character, the opening quote if quoted
};

struct CsvProblem {
    TextPosition at;
    QString message;
};

struct CsvContent {
    QList<QList<CsvField>> rows; // lines holding nothing, or only empty fields, are not rows
    QList<CsvProblem> problems;  // a line that breaks the quoting is no row
    QList<int> emptyLines;       // the lines that are no rows for holding nothing
    // Where reading stopped, when the text held more than the lines asked for.
    std::optional<TextPosition> stoppedAt;
};

// The most fields a row holds: a record has at most 11, and a spreadsheet
// pads a line with empty ones.
inline constexpr int kMostFields = 32;

// Splits text into fields at `separator`, with RFC 4180 quoting. Lines may
// end in LF, CR LF or CR; nothing is trimmed. A line with a quoting fault is
// reported and skipped, and reading goes on with the next line. Reading stops
// before the line after the first `mostLines` rows and faulty lines.
CsvContent readCsv(QStringView text, char separator = ',', int mostLines = INT_MAX);

// What a spreadsheet adds when it saves a rectangle of cells, besides the rows
// whose cells are all empty (no rows already): each later row loses the empty
// fields at its end that reach past the first row's last non-empty field.
void dropSpreadsheetPadding(CsvContent &csv);

} // namespace vellacort::datatool
