#pragma once

#include "datatool/csvreader.h"
#include "datatool/problem.h"

#include <QList>
#include <QStringList>

namespace vellacort::datatool {

// The most problems noted in one file: past them its rows are not checked.
inline constexpr int kMostProblems = 1000;

// One CSV file as the rows after its header, its fields decoded. What is
// wrong with its shape is noted: text that does not decode, broken quoting,
// no header or no record, a row with too many or too few fields. How the
// fields' values are judged is the builder's part.
class CsvFile {
public:
    // `optional` columns may follow `columns`, all of them or none.
    CsvFile(const NamedBytes &file, const QStringList &columns, const QStringList &optional,
            QList<Problem> &problems, QStringList &notes);

    const QString &shown() const { return m_shown; }
    const QList<QList<CsvField>> &rows() const { return m_rows; }
    // The records the file was meant to hold: its rows and the lines lost to
    // a quoting fault.
    int records() const { return int(m_rows.size()) + m_faultyLines; }
    // The lines between the header and the last row that hold nothing or
    // only empty fields: a spreadsheet's row whose cells were emptied.
    const QList<int> &emptyRows() const { return m_emptyRows; }

    // Whether the row's fields are to be checked: not once the file has
    // kMostProblems problems, and the first row left so is noted.
    bool checks(const QList<CsvField> &row);

    // Whether the row has as many fields as the header; noted when not.
    bool hasEveryColumn(const QList<CsvField> &row);

    // The field of the column named `column` in a row that has every column;
    // none when the header does not have it.
    const CsvField *field(const QList<CsvField> &row, QLatin1StringView column) const;
    const CsvField *field(const QList<CsvField> &row, const QString &column) const;

    void note(TextPosition at, const QString &message);

private:
    QString asFound(const QList<CsvField> &row) const;
    bool isTextColumn(qsizetype column) const;
    QString separatorHint(const QList<CsvField> &row) const;
    bool isHeader(const QList<CsvField> &row, const QStringList &columns);
    void takeOtherSeparators();

    QString m_shown;
    QStringList m_columns;
    QStringList m_optional; // the optional columns, which hold text
    char m_separator = ',';
    QList<Problem> &m_problems;
    QList<QList<CsvField>> m_rows;
    QList<int> m_emptyRows;
    int m_faultyLines = 0;
    bool m_checking = true;
};

} // namespace vellacort::datatool
