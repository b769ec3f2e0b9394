#include "datatool/csvreader.h"

#include "datatool/textencoding.h"

#include <algorithm>
#include <utility>

namespace vellacort::datatool {
namespace {

// One pass over the text, a character at a time, in the states of RFC 4180
// quoting; a field's position is where the reader stood when it began.
class Reader {
public:
    Reader(QStringView text, char separator) : m_text(text), m_separator(separator) {}

    CsvContent read()
    {
        while (m_next < m_text.size()) {
            const QChar c = m_text[m_next];
            if (!take(c)) {
                fail(c);
                continue;
            }
            advance(c);
        }
        if (m_state == State::Quoted)
            m_content.problems << CsvProblem{m_fieldStart,
                                             QStringLiteral("a quoted field is not closed: "
                                                            "its closing quote is missing")};
        else if (m_state != State::NoRow)
            endRow();
        return m_content;
    }

private:
    enum class State {
        NoRow,        // between lines
        FieldStart,   // after a separator
        Unquoted,     // in a field without quotes
        Quoted,       // in a quoted field
        QuoteInQuoted // after a quote in a quoted field: its end, or half a doubled quote
    };

    static bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

    // Takes one character; false when it breaks the quoting.
    bool take(QChar c)
    {
        const bool separator = c == QLatin1Char(m_separator);
        switch (m_state) {
        case State::NoRow:
            if (isLineEnd(c)) return true;
            m_fieldStart = m_position;
            [[fallthrough]];
        case State::FieldStart:
            if (separator) {
                endField();
            } else if (isLineEnd(c)) {
                endRow();
            } else if (c == u'"') {
                m_state = State::Quoted;
            } else {
                m_field += c;
                m_state = State::Unquoted;
            }
            return true;
        case State::Unquoted:
            if (c == u'"') return false;
            if (separator)
                endField();
            else if (isLineEnd(c))
                endRow();
            else
                m_field += c;
            return true;
        case State::Quoted:
            if (c == u'"')
                m_state = State::QuoteInQuoted;
            else
                m_field += c;
            return true;
        case State::QuoteInQuoted:
            if (c == u'"') {
                m_field += c;
                m_state = State::Quoted;
            } else if (separator) {
                endField();
            } else if (isLineEnd(c)) {
                endRow();
            } else {
                return false;
            }
            return true;
        }
        return true;
    }

    // The field ends at a separator; the next one starts right after it.
    void endField()
    {
        m_row << CsvField{std::exchange(m_field, {}), m_fieldStart};
        m_state = State::FieldStart;
        m_fieldStart = {m_position.line, m_position.column + 1};
    }

    void endRow()
    {
        m_row << CsvField{std::exchange(m_field, {}), m_fieldStart};
        m_content.rows << std::exchange(m_row, {});
        m_state = State::NoRow;
    }

    // The line is no row: the rest of it goes with the faulty field.
    void fail(QChar c)
    {
        m_content.problems << CsvProblem{
            m_position, c == u'"' ? QStringLiteral("a quote inside an unquoted field: put the "
                                                   "field in quotes and double each quote in it")
                                  : QStringLiteral("only a %1 or the end of the line may follow "
                                                   "a closing quote")
                                        .arg(separatorName(m_separator))};
        while (m_next < m_text.size() && !isLineEnd(m_text[m_next]))
            advance(m_text[m_next]);
        m_row.clear();
        m_field.clear();
        m_state = State::NoRow;
    }

    // Moves past `c`, the character at m_next.
    void advance(QChar c)
    {
        const bool lineEnd = c == u'\n' ? !m_afterCr : c == u'\r';
        m_afterCr = c == u'\r';
        if (lineEnd) {
            ++m_position.line;
            m_position.column = 1;
        } else if (c != u'\n' && !c.isLowSurrogate()) {
            ++m_position.column; // a surrogate pair is one character
        }
        ++m_next;
    }

    QStringView m_text;
    qsizetype m_next = 0;
    char m_separator;
    State m_state = State::NoRow;
    CsvContent m_content;
    QList<CsvField> m_row;
    QString m_field;
    TextPosition m_position;
    TextPosition m_fieldStart;
    bool m_afterCr = false;
};

} // namespace

CsvContent readCsv(QStringView text, char separator)
{
    return Reader(text, separator).read();
}

void dropSpreadsheetPadding(CsvContent &csv)
{
    const auto empty = [](const CsvField &f) { return f.text.isEmpty(); };
    csv.rows.removeIf(
        [&](const QList<CsvField> &row) { return std::all_of(row.begin(), row.end(), empty); });
    if (csv.rows.isEmpty()) return;
    qsizetype width = csv.rows.first().size();
    while (width > 1 && empty(csv.rows.first()[width - 1]))
        --width;
    for (QList<CsvField> &row : csv.rows)
        while (row.size() > width && empty(row.last()))
            row.removeLast();
}

} // namespace vellacort::datatool
