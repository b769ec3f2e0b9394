#include "datatool/csvreader.h"

#include "datatool/textencoding.h"

#include <algorithm>
#include <utility>

namespace vellacort::datatool {
namespace {

// Counts lines and columns: a line ends in LF, CR LF or CR, and a surrogate
// pair is one character.
class PositionCounter {
public:
    const TextPosition &position() const { return m_position; }

    // Moves past `c`.
    void advance(QChar c)
    {
        const bool lineEnd = c == u'\n' ? !m_afterCr : c == u'\r';
        m_afterCr = c == u'\r';
        if (lineEnd) {
            ++m_position.line;
            m_position.column = 1;
        } else if (c != u'\n' && !c.isLowSurrogate()) {
            ++m_position.column;
        }
    }

private:
    TextPosition m_position;
    bool m_afterCr = false;
};

// One pass over the text, a character at a time, in the states of RFC 4180
// quoting; a field's position is where the reader stood when it began.
class Reader {
public:
    Reader(QStringView text, char separator, int mostLines)
        : m_text(text), m_separator(separator), m_mostLines(mostLines)
    {
    }

    CsvContent read()
    {
        while (m_next < m_text.size()) {
            const QChar c = m_text[m_next];
            if (m_state == State::NoRow && !isLineEnd(c) && m_lines == m_mostLines) {
                m_content.stoppedAt = m_position;
                return m_content;
            }
            if (const Fault fault = take(c); fault != Fault::None) {
                fail(fault);
                continue;
            }
            advance(c);
        }
        if (m_state == State::Quoted)
            m_content.problems << CsvProblem{m_fieldStart,
                                             QStringLiteral("a quoted field is not closed: "
                                                            "its closing quote is missing")};
        else if (m_state != State::NoRow && endRow() != Fault::None)
            fail(Fault::TooManyFields);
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

    // What makes a line no row.
    enum class Fault {
        None,
        QuoteInUnquoted,
        AfterClosingQuote,
        TooManyFields // a field that is not empty past kMostFields
    };

    static bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

    // Takes one character; what is wrong when it makes the line no row.
    Fault take(QChar c)
    {
        const bool separator = c == QLatin1Char(m_separator);
        switch (m_state) {
        case State::NoRow:
            if (isLineEnd(c)) {
                // The LF of a CR LF ends the line before.
                if (c != u'\n' || m_next == 0 || m_text[m_next - 1] != u'\r')
                    m_content.emptyLines << m_position.line;
                return Fault::None;
            }
            m_fieldStart = m_position;
            [[fallthrough]];
        case State::FieldStart:
            if (separator) return endField();
            if (isLineEnd(c)) return endRow();
            if (c == u'"') {
                m_state = State::Quoted;
            } else {
                m_field += c;
                m_state = State::Unquoted;
            }
            return Fault::None;
        case State::Unquoted:
            if (c == u'"') return Fault::QuoteInUnquoted;
            if (separator) return endField();
            if (isLineEnd(c)) return endRow();
            m_field += c;
            return Fault::None;
        case State::Quoted:
            if (c == u'"')
                m_state = State::QuoteInQuoted;
            else
                m_field += c;
            return Fault::None;
        case State::QuoteInQuoted:
            if (c == u'"') {
                m_field += c;
                m_state = State::Quoted;
                return Fault::None;
            }
            if (separator) return endField();
            if (isLineEnd(c)) return endRow();
            return Fault::AfterClosingQuote;
        }
        return Fault::None;
    }

    // Adds the field that ends to the row. Past kMostFields, an empty field is
    // what a spreadsheet pads a line with and is dropped, any other breaks the
    // line: no input makes a row hold more.
    Fault addField()
    {
        if (m_row.size() < kMostFields)
            m_row << CsvField{std::exchange(m_field, {}), m_fieldStart};
        else if (!m_field.isEmpty())
            return Fault::TooManyFields;
        return Fault::None;
    }

    // The field ends at a separator; the next one starts right after it.
    Fault endField()
    {
        if (addField() != Fault::None) return Fault::TooManyFields;
        m_state = State::FieldStart;
        m_fieldStart = {m_position.line, m_position.column + 1};
        return Fault::None;
    }

    Fault endRow()
    {
        if (addField() != Fault::None) return Fault::TooManyFields;
        const auto empty = [](const CsvField &f) { return f.text.isEmpty(); };
        if (std::all_of(m_row.begin(), m_row.end(), empty)) {
            m_content.emptyLines << m_row.first().at.line;
            m_row.clear();
        } else {
            m_content.rows << std::exchange(m_row, {});
            ++m_lines;
        }
        m_state = State::NoRow;
        return Fault::None;
    }

    // The line is no row: the rest of it goes with the faulty field.
    void fail(Fault fault)
    {
        if (fault == Fault::QuoteInUnquoted)
            m_content.problems << CsvProblem{m_position,
                                             QStringLiteral("a quote inside an unquoted field: "
                                                            "put the field in quotes and double "
                                                            "each quote in it")};
        else if (fault == Fault::AfterClosingQuote)
            m_content.problems << CsvProblem{m_position,
                                             QStringLiteral("only a %1 or the end of the line may "
                                                            "follow a closing quote")
                                                 .arg(separatorName(m_separator))};
        else
            m_content.problems << CsvProblem{
                m_fieldStart, QStringLiteral("more than %1 fields on one line: a record has at "
                                             "most 11, and spreadsheets add only empty ones")
                                  .arg(kMostFields)};
        while (m_next < m_text.size() && !isLineEnd(m_text[m_next]))
            advance(m_text[m_next]);
        m_row.clear();
        m_field.clear();
        m_state = State::NoRow;
        ++m_lines;
    }

    // Moves past `c`, the character at m_next.
    void advance(QChar c)
    {
        m_counter.advance(c);
        m_position = m_counter.position();
        ++m_next;
    }

    QStringView m_text;
    qsizetype m_next = 0;
    char m_separator;
    int m_mostLines;
    int m_lines = 0; // rows and faulty lines
    State m_state = State::NoRow;
    CsvContent m_content;
    QList<CsvField> m_row;
    QString m_field;
    PositionCounter m_counter;
    TextPosition m_position;
    TextPosition m_fieldStart;
};

} // namespace

TextPosition positionOf(QStringView text, qsizetype index)
{
    PositionCounter counter;
    for (qsizetype i = 0; i < index && i < text.size(); ++i)
        counter.advance(text[i]);
    return counter.position();
}

CsvContent readCsv(QStringView text, char separator, int mostLines)
{
    return Reader(text, separator, mostLines).read();
}

void dropSpreadsheetPadding(CsvContent &csv)
{
    const auto empty = [](const CsvField &f) { return f.text.isEmpty(); };
    if (csv.rows.isEmpty()) return;
    qsizetype width = csv.rows.first().size();
    while (width > 1 && empty(csv.rows.first()[width - 1]))
        --width;
    for (QList<CsvField> &row : csv.rows)
        while (row.size() > width && empty(row.last()))
            row.removeLast();
}

} // namespace vellacort::datatool
