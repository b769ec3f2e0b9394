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
    : m_shown(file.shown), m_columns(columns), m_optional(optional), m_problems(problems)
{
    CsvText text = decodeCsvText(file.bytes);
    if (text.charset == Charset::Windows1252)
        notes << QStringLiteral("%1: not UTF-8 text, so read as Windows-1252").arg(m_shown);
    else if (text.charset != Charset::Utf8)
        notes << QStringLiteral("%1: read as %2").arg(m_shown, charsetName(text.charset));
    int linesCut = 0; // records meant, lost with the end of the text
    for (const EncodingFault &fault : text.faults) {
        const TextPosition at = positionOf(text.text, fault.at);
        note(at, fault.message);
        if (!fault.endsText) continue;
        qsizetype lineStart = fault.at;
        while (lineStart > 0 && text.text[lineStart - 1] != u'\n' &&
               text.text[lineStart - 1] != u'\r')
            --lineStart;
        text.text.truncate(lineStart);
        linesCut = 1;
    }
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
        if (m_problems.isEmpty())
            note({}, QStringLiteral("the file is empty: it needs the header line %1 and one "
                                    "line for each record")
                         .arg(header(columns)));
        return;
    }
    const QList<CsvField> first = m_rows.takeFirst();
    // Each line with a quoting fault would have been a record.
    m_faultyLines = int(csv.problems.size()) + linesCut;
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
    } else if (m_rows.isEmpty() && m_faultyLines == 0) {
        note({first.first().at.line + 1, 1},
             QStringLiteral("no records: each line after the header is one record"));
    } else {
        takeOtherSeparators();
        if (m_rows.isEmpty()) return;
        const int last = m_rows.last().first().at.line;
        for (const int line : csv.emptyLines)
            if (line > first.first().at.line && line < last) m_emptyRows << line;
    }
}

// The rows that are one field holding as many of another separator as the
// header has between its columns: the lines are separated by that one. They
// are one problem, and no rows.
void CsvFile::takeOtherSeparators()
{
    static constexpr char kSeparators[] = {',', ';', '\t'};
    const auto otherSeparator = [&](const QList<CsvField> &row) -> char {
        if (row.size() != 1) return 0;
        for (const char s : kSeparators)
            if (s != m_separator && row[0].text.count(QLatin1Char(s)) + 1 == m_columns.size())
                return s;
        return 0;
    };
    char other = 0;
    TextPosition first;
    const qsizetype before = m_rows.size();
    m_rows.removeIf([&](const QList<CsvField> &row) {
        const char s = otherSeparator(row);
        if (s == 0 || (other != 0 && s != other)) return false;
        if (other == 0) first = row[0].at;
        other = s;
        return true;
    });
    const int taken = int(before - m_rows.size());
    if (taken == 0) return;
    m_faultyLines += taken;
    const QString lines = taken == 1 ? QStringLiteral("this line are")
                                     : QStringLiteral("this line and %1 more are").arg(taken - 1);
    note(first, QStringLiteral("the fields of %1 separated by %2s, those of the header by %3s: "
                               "save the file with one separator")
                    .arg(lines, separatorName(other), separatorName(m_separator)));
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
                                 .arg(m_columns.first(), m_columns.last()) +
                             separatorHint(row));
    return false;
}

const CsvField *CsvFile::field(const QList<CsvField> &row, QLatin1StringView column) const
{
    const qsizetype at = m_columns.indexOf(column);
    return at < 0 ? nullptr : &row[at];
}

const CsvField *CsvFile::field(const QList<CsvField> &row, const QString &column) const
{
    const qsizetype at = m_columns.indexOf(column);
    return at < 0 ? nullptr : &row[at];
}

bool CsvFile::isTextColumn(qsizetype column) const
{
    return m_columns[column] == kNameField || m_optional.contains(m_columns[column]);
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
