/*
 * Splits CSV text into rows of fields and keeps the position of each field, leaving the quoting
 * rules to libcsv. Reader feeds the parser one byte at a time; onField and onRow collect what it
 * completes, while advance keeps line and column in step with the bytes. After a quoting fault the
 * parser is set up anew at the end of the line, so later lines are still read.
 * dropSpreadsheetPadding is a separate pass over the finished rows.
 */
#include "datatool/csvreader.h"

#include "datatool/textencoding.h"

#include <algorithm>
#include <csv.h>

namespace vellacort::datatool {
namespace {

// libcsv reports a field only when it ends; fed one byte at a time, the
// reader knows where each one began.
class Reader {
public:
    explicit Reader(char separator) : m_separator(separator) { start(); }
    ~Reader() { csv_free(&m_parser); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    CsvContent read(QByteArrayView text)
    {
        if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
        qsizetype i = 0;
        while (i < text.size()) {
            const char c = text[i];
            // A line end starts no field, so the flag stays set across blank lines until the next
            // field's first byte.
            if (m_awaitingField && c != '\r' && c != '\n') {
                m_fieldStart = m_position;
                m_awaitingField = false;
            }
            if (csv_parse(&m_parser, &c, 1, onField, onRow, this) != 1) {
                fail(c);
                // The rest of the line goes with the faulty field.
                while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                    advance(text[i++]);
                // i now stands at the line end, which goes to the fresh parser; to that parser it
                // is an empty line and makes no row.
                continue;
            }
            // With `a,` and a line end, the comma moves the position to column 3. The empty second
            // field must take its start from there, because the line end that completes it sets
            // none.
            advance(c);
            // An empty field starts right after the separator that ends
            // the one before it.
            if (m_awaitingField && c != '\r' && c != '\n') m_fieldStart = m_position;
            ++i;
        }
        // A last line without a line end gets its final field and row from csv_fini. An open quote
        // fails here instead, and m_fieldStart still points at it.
        if (csv_fini(&m_parser, onField, onRow, this) != 0 || csv_error(&m_parser) != CSV_SUCCESS)
            m_content.problems << CsvProblem{m_fieldStart,
                                             QStringLiteral("a quoted field is not closed: "
                                                            "its closing quote is missing")};
        return m_content;
    }

private:
    void start()
    {
        csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_delim(&m_parser, static_cast<unsigned char>(m_separator));
        // Spaces belong to the field, as RFC 4180 has it.
        csv_set_space_func(&m_parser, [](unsigned char) { return 0; });
    }

    void fail(char c)
    {
        m_content.problems << CsvProblem{
            m_position, c == '"' ? QStringLiteral("a quote inside an unquoted field: put the field "
                                                  "in quotes and double each quote in it")
                                 : QStringLiteral("only a %1 or the end of the line may follow a "
                                                  "closing quote")
                                       .arg(separatorName(m_separator))};
        csv_free(&m_parser);
        start();
        // Fields collected before the fault would otherwise become the start of the next line's
        // row.
        m_row.clear();
        m_awaitingField = true;
    }

    void advance(char c)
    {
        // In CR LF the CR moves to the next line and the LF after it changes nothing, so the pair
        // counts once.
        const bool lineEnd = c == '\n' ? !m_afterCr : c == '\r';
        m_afterCr = c == '\r';
        if (lineEnd) {
            ++m_position.line;
            m_position.column = 1;
        } else if (c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++m_position.column; // UTF-8 continuation bytes add no character
        }
    }

    static void onField(void *bytes, std::size_t length, void *self)
    {
        auto *r = static_cast<Reader *>(self);
        r->m_row << CsvField{QByteArray(static_cast<const char *>(bytes), qsizetype(length)),
                             r->m_fieldStart};
        r->m_awaitingField = true;
    }

    static void onRow(int, void *self)
    {
        auto *r = static_cast<Reader *>(self);
        r->m_content.rows << r->m_row;
        r->m_row.clear();
        r->m_awaitingField = true;
    }

    char m_separator;
    csv_parser m_parser;
    CsvContent m_content;
    QList<CsvField> m_row;
    TextPosition m_position;
    TextPosition m_fieldStart;
    bool m_awaitingField = true;
    bool m_afterCr = false;
};

} // namespace

CsvContent readCsv(QByteArrayView text, char separator)
{
    return Reader(separator).read(text);
}

void dropSpreadsheetPadding(CsvContent &csv)
{
    const auto empty = [](const CsvField &f) { return f.bytes.isEmpty(); };
    csv.rows.removeIf(
        [&](const QList<CsvField> &row) { return std::all_of(row.begin(), row.end(), empty); });
    if (csv.rows.isEmpty()) return;
    // A first row of `a,b,,` gives width 2: a later `1,,,` is cut to two fields, while `1,2,,x`
    // keeps all four because its last field is not empty.
    qsizetype width = csv.rows.first().size();
    while (width > 1 && empty(csv.rows.first()[width - 1]))
        --width;
    for (QList<CsvField> &row : csv.rows)
        while (row.size() > width && empty(row.last()))
            row.removeLast();
}

} // namespace vellacort::datatool
