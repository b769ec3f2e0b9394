#include "datatool/csvfile.h"

#include "datatool/quoting.h"
#include "datatool/textencoding.h"

namespace vellacort::datatool {
namespace {

QString header(const QStringList &columns)
{
    return columns.join(u',');
}

// A UTF-8 byte-order mark read as Windows-1252.
const QString kMarkReadAs1252 = QStringLiteral("\u00EF\u00BB\u00BF");

// Digits with an optional minus sign, spaces around them allowed.
bool looksLikeNumber(const QString &text)
{
    const QString digits = text.trimmed();
    const qsizetype from = digits.startsWith(u'-') ? 1 : 0;
    if (digits.size() == from) return false;
    for (qsizetype i = from; i < digits.size(); ++i)
        if (!digits[i].isDigit()) return false;
    return true;
}

} // namespace

CsvFile::CsvFile(const NamedBytes &file, const QStringList &columns, const QStringList &optional,
                 QList<Problem> &problems, QStringList &notes)
    : m_shown(file.shown), m_columns(columns), m_optionalFrom(columns.size()), m_problems(problems)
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
    CsvContent csv = readCsv(text.text, m_separator);
    dropSpreadsheetPadding(csv);
    for (const CsvProblem &p : csv.problems)
        note(p.at, p.message);
    m_rows = csv.rows;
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
        QList<CsvField> unmarked = first;
        unmarked.first().text.remove(0, kMarkReadAs1252.size());
        // Behind the mark, the header still tells the rows' columns.
        if (first.first().text.startsWith(kMarkReadAs1252) &&
            (isHeader(unmarked, columns) || isHeader(unmarked, columns + optional)))
            note(first.first().at,
                 QStringLiteral("the first line starts with \"%1\", the mark of a UTF-8 file read "
                                "in another character set: the spreadsheet opened the file as "
                                "Windows-1252 or the like; close it without saving, open the "
                                "file again choosing the character set Unicode (UTF-8), and save "
                                "it")
                     .arg(kMarkReadAs1252));
        else
            note(first.first().at,
                 QStringLiteral("the first line is not the header: found \"%1\", expected "
                                "\"%2\"%3")
                     .arg(asFound(first), header(columns), more));
    } else if (m_rows.isEmpty() && m_faultyLines == 0)
        note({first.first().at.line + 1, 1},
             QStringLiteral("no records: each line after the header is one record"));
}

bool CsvFile::hasEveryColumn(const QList<CsvField> &row)
{
    if (row.size() == m_columns.size()) return true;
    note(row.first().at, QStringLiteral("wrong number of fields: %1 where %2 are needed, "
                                        "%3 to %4")
                                 .arg(row.size())
                                 .arg(m_columns.size())
                                 .arg(m_columns.first(), m_columns.last()) +
                             separatorHint(row));
    return false;
}

bool CsvFile::isTextColumn(qsizetype column) const
{
    return column == 0 || column >= m_optionalFrom;
}

// Where a row has too many fields because one text field holds the
// separator unquoted: the text column that, its fields joined again, leaves
// a number in every column of numbers; all of them when several do.
// Empty when none does.
QString CsvFile::separatorHint(const QList<CsvField> &row) const
{
    const qsizetype extra = row.size() - m_columns.size();
    if (extra <= 0) return {};
    QList<qsizetype> fitting;
    for (qsizetype text = 0; text < m_columns.size(); ++text) {
        if (!isTextColumn(text)) continue;
        // The text goes on in fields that are no numbers.
        bool fits = true;
        for (qsizetype i = text + 1; i <= text + extra && fits; ++i)
            fits = !looksLikeNumber(row[i].text);
        for (qsizetype c = 0; c < m_columns.size() && fits; ++c)
            if (!isTextColumn(c)) fits = looksLikeNumber(row[c < text ? c : c + extra].text);
        if (fits) fitting << text;
    }
    if (fitting.isEmpty()) return {};
    const QString unquoted = QStringLiteral("the separator, a %1, unquoted; put that field in "
                                            "quotes, or have the spreadsheet quote every text "
                                            "field when it saves")
                                 .arg(separatorName(m_separator));
    if (fitting.size() > 1) {
        QStringList names;
        for (const qsizetype column : fitting)
            names << m_columns[column];
        return QStringLiteral(": %1 seems to hold %2")
            .arg(names.join(QStringLiteral(" or ")), unquoted);
    }
    const qsizetype column = fitting.first();
    QStringList parts;
    for (qsizetype i = column; i <= column + extra; ++i)
        parts << row[i].text;
    return QStringLiteral(": %1 \"%2\" seems to hold %3")
        .arg(m_columns[column], visible(parts.join(QLatin1Char(m_separator))), unquoted);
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
        texts << visible(field.text);
    return texts.join(QLatin1Char(m_separator));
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
