#include "datatool/csvfile.h"

#include "data/records.h"
#include "datatool/quoting.h"
#include "datatool/sizebounds.h"
#include "datatool/textencoding.h"

namespace vellacort::datatool {
namespace {

QString header(const QStringList &columns)
{
    return columns.join(u',');
}

} // namespace

CsvFile::CsvFile(const NamedBytes &file, const QStringList &columns, const QStringList &optional,
                 QList<Problem> &problems, QStringList &notes)
    : m_shown(file.shown), m_columns(columns), m_problems(problems)
{
    const CsvText text = decodeCsvText(file.bytes);
    if (text.charset == Charset::Windows1252)
        notes << QStringLiteral("%1: not UTF-8 text, so read as Windows-1252").arg(m_shown);
    else if (text.charset != Charset::Utf8)
        notes << QStringLiteral("%1: read as %2").arg(m_shown, charsetName(text.charset));
    if (text.undecodable)
        m_problems << Problem{m_shown, 0, 0,
                              QStringLiteral("is not valid %1 text: save the file as UTF-8")
                                  .arg(charsetName(text.charset))};
    m_separator = text.separator;
    CsvContent csv = readCsv(text.text, m_separator, kMostRecords + 1);
    dropSpreadsheetPadding(csv);
    for (const CsvProblem &p : csv.problems)
        note(p.at, p.message);
    if (csv.stoppedAt)
        note(*csv.stoppedAt, QStringLiteral("more than %1 records: a record file holds at most "
                                            "%1, so this line and those after it were not read")
                                 .arg(kMostRecords));
    // Moved, not shared: a shared list copied on its first change is a copy
    // that Qt 6.4 does not check for running out of memory.
    m_rows = std::move(csv.rows);
    if (m_rows.isEmpty()) {
        if (csv.problems.isEmpty())
            note({}, QStringLiteral("the file is empty: it needs the header line %1 and one "
                                    "line for each record")
                         .arg(header(columns)));
        return;
    }
    const QList<CsvField> first = m_rows.takeFirst();
    // Each line with a quoting fault would have been a record.
    m_faultyLines = int(csv.problems.size());
    if (!isHeader(first, columns) && !isHeader(first, columns + optional)) {
        const QString more =
            optional.isEmpty()
                ? QString()
                : QStringLiteral(", with or without %1 after it").arg(header(optional));
        note(first.first().at,
             QStringLiteral("the first line is not the header: found \"%1\", expected \"%2\"%3")
                 .arg(asFound(first), header(columns), more));
    } else if (m_rows.isEmpty() && m_faultyLines == 0)
        note({first.first().at.line + 1, 1},
             QStringLiteral("no records: each line after the header is one record"));
}

bool CsvFile::checks(const QList<CsvField> &row)
{
    if (!m_checking) return false;
    if (m_problems.size() < kMostProblems) return true;
    m_checking = false;
    note(row.first().at, QStringLiteral("not checked from this line on: the lines before it have "
                                        "%1 problems")
                             .arg(m_problems.size()));
    return false;
}

bool CsvFile::hasEveryColumn(const QList<CsvField> &row)
{
    if (row.size() == m_columns.size()) return true;
    note(row.first().at, QStringLiteral("wrong number of fields: %1 where %2 are needed, "
                                        "%3 to %4")
                             .arg(row.size())
                             .arg(m_columns.size())
                             .arg(m_columns.first(), m_columns.last()));
    return false;
}

void CsvFile::note(TextPosition at, const QString &message)
{
    m_problems << Problem{m_shown, at.line, at.column, message};
}

// A line as the file has it, its quotes aside.
QString CsvFile::asFound(const QList<CsvField> &row) const
{
    QStringList texts;
    for (const CsvField &field : row)
        texts << unpadded(field.text);
    return quoted(texts.join(QLatin1Char(m_separator)));
}

// Whether the row names `columns`, which are then the file's.
bool CsvFile::isHeader(const QList<CsvField> &row, const QStringList &columns)
{
    if (row.size() != columns.size()) return false;
    for (qsizetype i = 0; i < row.size(); ++i)
        if (row[i].text.trimmed().compare(columns[i], Qt::CaseInsensitive) != 0) return false;
    m_columns = columns;
    return true;
}

} // namespace vellacort::datatool
