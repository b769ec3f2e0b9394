/*
 * Converts terrain and special records between their binary files and CSV text, and notes what is
 * wrong with its place in the file. decodeDatFiles feeds terrainCsv and specialCsv; parseCsvFiles
 * feeds terrainDat and specialDat. The RecordFields tables set the column order in both
 * directions, so header, written values and parsed values agree. CsvFile checks one CSV file by
 * itself, and parseCsvFiles adds the checks between the two, reading the special file first
 * because terrain rows refer to its records by number. Faulty rows are left out of the parsed
 * tables, so a caller has to look at the problems before encoding them.
 */
#include "datatool/datacsv.h"

#include "datatool/csvreader.h"
#include "datatool/csvwriter.h"
#include "datatool/recordfaults.h"
#include "datatool/specialnames.h"
#include "datatool/textencoding.h"
#include "services/cp1252.h"

#include <algorithm>
#include <QStringDecoder>

namespace vellacort::datatool {

namespace {

// The header row of a record's CSV form: its fields in their order.
template <typename Record> QStringList columnsOf()
{
    // The name leads here and in fieldsOf; rowValues and columnOf count on it being column 0.
    QStringList columns = {kNameField};
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        columns << QLatin1String(field.name);
    return columns;
}

} // namespace

const QStringList kTerrainColumns = columnsOf<TerrainRecord>();
const QStringList kSpecialColumns = columnsOf<SpecialRecord>();

QString Problem::text() const
{
    if (line == 0) return QStringLiteral("%1: %2").arg(file, message);
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString codePoint(char32_t c)
{
    // Four digits are a minimum, not a limit: a tab gives U+0009, and a character above U+FFFF
    // keeps its five or six digits.
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

// Meant for messages, not for data: a line break in a name becomes a question mark and cannot
// split the message over two lines.
QString visible(const QString &name)
{
    QString shown = unpadded(name);
    for (QChar &c : shown)
        if (isControl(c.unicode())) c = u'?';
    return shown;
}

void sortByPosition(QList<Problem> &problems)
{
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    });
}

// Only spaces at the end go; leading spaces and other white space stay part of the name.
QString unpadded(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u' ')
        --end;
    return name.left(end);
}

// FirstSpecial has to name a record, while any other field passed here may also be 0 for none.
// With a count of 5, a FirstSpecial of 0 is a fault, 0 in the other field is not, and 6 is a fault
// in both. With a count of 0 no FirstSpecial can pass.
std::optional<QString> specialNumberFault(const NumberField<TerrainRecord> &field, int value,
                                          int count, const QString &specialFile)
{
    const bool first = field.member == &TerrainRecord::FirstSpecial;
    if (value >= (first ? 1 : 0) && value <= count) return std::nullopt;
    const QString allowed = count == 0 ? QStringLiteral("has no record")
                            : first    ? QStringLiteral("allows 1 to %1").arg(count)
                                       : QStringLiteral("allows 0 (none) or 1 to %1").arg(count);
    return QStringLiteral("%1 %2 names no record of %3, which %4")
        .arg(QLatin1String(field.name))
        .arg(value)
        .arg(specialFile, allowed);
}

namespace {

// The first character of a name that is not printable Windows-1252 text.
std::optional<char32_t> firstUnprintable(const QString &name)
{
    const auto control = [](QChar c) { return isControl(c.unicode()); };
    // A character outside Windows-1252 does not survive encoding and decoding, so comparing the
    // result with the name finds it. Only a name that fails is then searched character by
    // character.
    if (std::none_of(name.begin(), name.end(), control) && decodeCp1252(encodeCp1252(name)) == name)
        return std::nullopt;
    // UCS-4 turns a surrogate pair into one character, so the message can name it whole.
    for (const char32_t c : name.toUcs4()) {
        const QString character = QStringView(QChar::fromUcs4(c)).toString();
        if (isControl(c) || decodeCp1252(encodeCp1252(character)) != character) return c;
    }
    return std::nullopt;
}

// Digits with an optional minus sign, spaces around them allowed.
std::optional<std::int16_t> wholeNumber(const QString &text)
{
    const QString digits = text.trimmed();
    qsizetype i = digits.startsWith(u'-') ? 1 : 0;
    // Catches both empty text and a lone minus sign.
    if (i == digits.size()) return std::nullopt;
    // The digits are checked here because toInt alone would also take a leading plus sign.
    for (; i < digits.size(); ++i)
        if (digits[i] < u'0' || digits[i] > u'9') return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok);
    // `ok` is false for a number too large for int, such as 99999999999; the range test stops one
    // such as 40000, which the cast below would turn into another value.
    if (!ok || value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

QString header(const QStringList &columns)
{
    return columns.join(u',');
}

template <typename Record> QStringList fieldsOf(const Record &r)
{
    QStringList fields = {unpadded(r.Name)};
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        fields << QString::number(r.*field.member);
    return fields;
}

// One CSV file as the rows after its header; its problems are noted.
class CsvFile {
public:
    // `optional` columns may follow `columns`, all of them or none.
    CsvFile(const NamedBytes &file, const QStringList &columns, const QStringList &optional,
            bool keepNames, QList<Problem> &problems, QStringList &notes)
        : m_shown(file.shown), m_columns(columns), m_keepNames(keepNames), m_problems(problems)
    {
        // From here on only the UTF-8 form is used, so finding the separator and splitting do not
        // depend on the file's own character set.
        const CsvText text = decodeCsvText(file.bytes);
        if (text.charset == Charset::Windows1252)
            notes << QStringLiteral("%1: not UTF-8 text, so read as Windows-1252").arg(m_shown);
        else if (text.charset != Charset::Utf8)
            notes << QStringLiteral("%1: read as %2").arg(m_shown, charsetName(text.charset));
        // Reading goes on after this, so the other faults of the file are reported in the same
        // run.
        if (text.undecodable)
            m_problems << Problem{m_shown, 0, 0,
                                  QStringLiteral("is not valid %1 text: save the file as UTF-8")
                                      .arg(charsetName(text.charset))};
        m_separator = detectSeparator(text.utf8);
        CsvContent csv = readCsv(text.utf8, m_separator);
        dropSpreadsheetPadding(csv);
        for (const CsvProblem &p : csv.problems)
            note(p.at, p.message);
        m_rows = csv.rows;
        if (m_rows.isEmpty()) {
            // When quoting faults are the reason that no row is left, they are already noted, and
            // calling the file empty would be wrong.
            if (csv.problems.isEmpty())
                note({}, QStringLiteral("the file is empty: it needs the header line %1 and one "
                                        "line for each record")
                             .arg(header(columns)));
            return;
        }
        // Each row left by dropSpreadsheetPadding has at least one field, which is what lets
        // first() be called on it here and in fields().
        const QList<CsvField> first = m_rows.takeFirst();
        // Each line with a quoting fault would have been a record.
        m_faultyLines = int(csv.problems.size());
        // isHeader also sets m_columns when it matches, so this test decides how many fields each
        // later row needs. If neither form matches, m_columns keeps the required columns and the
        // rows are still checked against those.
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

    const QList<QList<CsvField>> &rows() const { return m_rows; }
    // Counts rows with wrong values and lines with quoting faults as well. With four readable rows
    // and one faulty line the result is 5, so a terrain record that names special record 5 is not
    // blamed for a fault in the other file.
    int records() const { return int(m_rows.size()) + m_faultyLines; }

    // A row's fields as text, or nothing when there are not as many as the
    // columns (then noted).
    std::optional<QStringList> fields(const QList<CsvField> &row)
    {
        // m_columns includes the optional columns once the header has them, so a row may not leave
        // them out then.
        if (row.size() != m_columns.size()) {
            note(row.first().at, QStringLiteral("wrong number of fields: %1 where %2 are needed, "
                                                "%3 to %4")
                                     .arg(row.size())
                                     .arg(m_columns.size())
                                     .arg(m_columns.first(), m_columns.last()));
            return std::nullopt;
        }
        QStringList texts;
        // texts[i] stays the text of row[i]; rowValues relies on this to give each fault its
        // position.
        for (qsizetype i = 0; i < row.size(); ++i)
            texts << fieldText(row[i]);
        return texts;
    }

    // Double encoding is checked first and ends the check, since the remaining faults of such a
    // name would mostly be its consequences. The other two checks both run, so a name can be noted
    // for a bad character and for its length. `keepNames` turns off the first check only.
    std::optional<QString> name(const QString &text, const CsvField &field)
    {
        const QString name = unpadded(text);
        if (const auto meant = undoubledName(name); meant && !m_keepNames) {
            note(field.at, QStringLiteral("Name \"%1\" is probably \"%2\" encoded twice: the "
                                          "spreadsheet opened the file in another character set; "
                                          "open it again choosing UTF-8, or give --keep-names to "
                                          "keep the name as it is")
                               .arg(visible(name), visible(*meant)));
            return std::nullopt;
        }
        bool ok = true;
        if (const auto c = firstUnprintable(name)) {
            const QString character = QStringView(QChar::fromUcs4(*c)).toString();
            if (isControl(*c))
                note(field.at, QStringLiteral("Name holds %1, a control character; a name is "
                                              "printable Windows-1252 text")
                                   .arg(codePoint(*c)));
            else
                note(field.at, QStringLiteral("Name holds \"%1\" (%2), which is not in "
                                              "Windows-1252; a name is printable Windows-1252 text")
                                   .arg(character, codePoint(*c)));
            ok = false;
        }
        // Padding at the end is already gone and does not count. In a name that passed the check
        // above, each character is one QChar and one Windows-1252 byte, so size() is also its
        // length in bytes.
        if (name.size() > kNameLength) {
            note(field.at, QStringLiteral("Name \"%1\" has %2 characters; a name has at most %3")
                               .arg(name)
                               .arg(name.size())
                               .arg(kNameLength));
            ok = false;
        }
        if (!ok) return std::nullopt;
        return name;
    }

    std::optional<std::int16_t> number(const QString &text, const CsvField &field,
                                       const QString &column)
    {
        if (const auto n = wholeNumber(text)) return n;
        note(field.at, QStringLiteral("%1 \"%2\" is not a whole number from -32768 to 32767")
                           .arg(column, text));
        return std::nullopt;
    }

    void note(TextPosition at, const QString &message)
    {
        m_problems << Problem{m_shown, at.line, at.column, message};
    }

private:
    static QString fieldText(const CsvField &field)
    {
        // A byte-order mark inside the file is a character like any other.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                        QStringDecoder::Flag::ConvertInitialBom);
        return decode(field.bytes);
    }

    // A line as the file has it, its quotes aside.
    QString asFound(const QList<CsvField> &row) const
    {
        QStringList texts;
        for (const CsvField &field : row)
            texts << visible(fieldText(field));
        return texts.join(QLatin1Char(m_separator));
    }

    // Whether the row names `columns`, which are then the file's.
    bool isHeader(const QList<CsvField> &row, const QStringList &columns)
    {
        // The sizes have to agree before the loop, which indexes `columns` by the row's length.
        if (row.size() != columns.size()) return false;
        for (qsizetype i = 0; i < row.size(); ++i)
            if (fieldText(row[i]).trimmed().compare(columns[i], Qt::CaseInsensitive) != 0)
                return false;
        // Reached only on a full match, so a failed first try leaves m_columns untouched for the
        // second.
        m_columns = columns;
        return true;
    }

    QString m_shown;
    QStringList m_columns;
    bool m_keepNames;
    char m_separator = ',';
    // Refers to the caller's list, which has to outlive this object.
    QList<Problem> &m_problems;
    QList<QList<CsvField>> m_rows;
    int m_faultyLines = 0;
};

// A record's name and numbers from a row; each is missing when it is wrong,
// all of them when the row has too many or too few fields.
struct RowValues {
    std::optional<QString> name;
    // Entry i belongs to column i + 1, because the name is column 0.
    QList<std::optional<std::int16_t>> numbers;
    QStringList optional; // the fields of the optional columns, when given

    bool complete() const
    {
        return name && std::all_of(numbers.begin(), numbers.end(),
                                   [](const auto &n) { return n.has_value(); });
    }
    // Valid only when complete() is true: reading a missing number here is undefined behaviour.
    std::int16_t operator[](int i) const { return *numbers[i]; }
};

// Gives nothing only when the number of fields is wrong. Otherwise each field is checked even
// after another has failed, so one run notes all the faults of a row.
std::optional<RowValues> rowValues(CsvFile &file, const QList<CsvField> &row,
                                   const QStringList &columns)
{
    const std::optional<QStringList> texts = file.fields(row);
    if (!texts) return std::nullopt;
    RowValues values;
    values.name = file.name(texts->at(0), row[0]);
    for (qsizetype i = 1; i < columns.size(); ++i)
        values.numbers << file.number(texts->at(i), row[i], columns[i]);
    // With 8 required columns and a row of 10 fields this is the last two; a row without the
    // optional columns gives an empty list.
    values.optional = texts->mid(columns.size());
    return values;
}

// Needs values that are complete(), with the numbers in the order of RecordFields, as rowValues
// stores them.
template <typename Record> Record recordOf(const RowValues &values)
{
    Record r;
    r.Name = *values.name;
    for (std::size_t i = 0; i < RecordFields<Record>::numbers.size(); ++i)
        r.*RecordFields<Record>::numbers[i].member = values[int(i)];
    return r;
}

// The CSV column of a number: the name comes first.
template <typename Record> int columnOf(const NumberField<Record> &field)
{
    // Works by the distance from the start of the array, so `field` has to be an element of the
    // array itself, not a copy. The first element gives 0 + 1 = column 1.
    return int(&field - RecordFields<Record>::numbers.data()) + 1;
}

} // namespace

// The special names are added for the reader of the file. On the way back parseCsvFiles only
// compares them with the numbers; they never enter a record.
QByteArray terrainCsv(const QList<TerrainRecord> &terrains, const QList<SpecialRecord> &specials)
{
    QByteArray text = csvLine(kTerrainColumns + kSpecialNameColumns);
    for (const TerrainRecord &r : terrains)
        text += csvLine(fieldsOf(r) + specialNameFields(r, specials));
    return text;
}

QByteArray specialCsv(const QList<SpecialRecord> &specials)
{
    QByteArray text = csvLine(kSpecialColumns);
    for (const SpecialRecord &r : specials)
        text += csvLine(fieldsOf(r));
    return text;
}

DataTables parseCsvFiles(const NamedBytes &terrain, const NamedBytes &special,
                         QList<Problem> &problems, bool keepNames)
{
    DataTables tables;
    // Separate lists let the special file be judged by itself below, and let the terrain problems
    // come first although that file is read second.
    QList<Problem> terrainProblems, specialProblems;
    QStringList terrainNotes;
    CsvFile specialFile(special, kSpecialColumns, {}, keepNames, specialProblems, tables.notes);
    for (const QList<CsvField> &row : specialFile.rows()) {
        const auto v = rowValues(specialFile, row, kSpecialColumns);
        // A row left out here shifts the records after it, so positions in the list no longer
        // match record numbers. That is why names are compared only when this file had no
        // problems.
        if (v && v->complete()) tables.specials << recordOf<SpecialRecord>(*v);
    }
    const int specialCount = specialFile.records();

    CsvFile terrainFile(terrain, kTerrainColumns, kSpecialNameColumns, keepNames, terrainProblems,
                        terrainNotes);
    // Names are checked against special.csv only when it was read without fault.
    const bool specialsRead = specialProblems.isEmpty();
    for (const QList<CsvField> &row : terrainFile.rows()) {
        const auto v = rowValues(terrainFile, row, kTerrainColumns);
        if (!v) continue;
        bool ok = v->complete();
        for (const NumberField<TerrainRecord> *field : kSpecialNumbers) {
            const int column = columnOf(*field);
            // `column` counts the name and `numbers` does not, hence the minus one.
            const std::optional<std::int16_t> number = v->numbers[column - 1];
            // A missing number was noted when the row was read, so there is nothing more to check.
            if (!number) continue;
            if (const auto fault =
                    specialNumberFault(*field, *number, specialCount, special.shown)) {
                terrainFile.note(row[column].at, *fault);
                ok = false;
                // A number that names no record leaves no record whose name could be compared.
                continue;
            }
            const bool first = field == kSpecialNumbers[0];
            // The two name columns follow the required ones: with 8 of those, the first name is at
            // index 8 and the other at 9.
            const qsizetype nameColumn = kTerrainColumns.size() + (first ? 0 : 1);
            // fields() has matched the row to the header, so a row too short for this index means
            // that the file has no name columns.
            if (!specialsRead || nameColumn >= row.size()) continue;
            if (const auto mismatch = specialNameMismatch(
                    first, *number, v->optional[first ? 0 : 1], tables.specials, special.shown)) {
                terrainFile.note(row[nameColumn].at, *mismatch);
                ok = false;
            }
        }
        if (ok) tables.terrains << recordOf<TerrainRecord>(*v);
    }
    // In the order of the lines, terrain.csv first.
    tables.notes = terrainNotes + tables.notes;
    // Each list is sorted by itself, since line numbers of two files cannot be compared.
    for (QList<Problem> *list : {&terrainProblems, &specialProblems}) {
        sortByPosition(*list);
        problems << *list;
    }
    return tables;
}

namespace {

// The whole records of a file and what their CSV form could not give back.
template <typename Record>
QList<Record> dumpedRecords(const NamedBytes &file, QList<Problem> &problems)
{
    // Problems do not stop the decoding: the whole records are returned all the same, so the
    // special numbers in them can be checked in the same run.
    problems << unprintableNames(file, Record::kLength);
    if (const auto partial = partialRecord(file, Record::kLength)) problems << *partial;
    if (file.bytes.isEmpty())
        problems << Problem{file.shown, 0, 0,
                            QStringLiteral("holds no record, and build needs at least one")};
    return wholeRecords<Record>(file.bytes);
}

} // namespace

DataTables decodeDatFiles(const NamedBytes &terrain, const NamedBytes &special,
                          QList<Problem> &problems)
{
    DataTables tables;
    QList<Problem> terrainProblems, specialProblems;
    tables.terrains = dumpedRecords<TerrainRecord>(terrain, terrainProblems);
    // Has to follow the decoding of the terrains, whose special numbers it checks, and come before
    // the sort that puts its findings among the others.
    terrainProblems << specialNumberFaults(terrain, tables.terrains, special);
    tables.specials = dumpedRecords<SpecialRecord>(special, specialProblems);
    for (QList<Problem> *list : {&terrainProblems, &specialProblems}) {
        sortByPosition(*list);
        problems << *list;
    }
    return tables;
}

QByteArray terrainDat(const QList<TerrainRecord> &terrains)
{
    QByteArray bytes;
    for (const TerrainRecord &r : terrains)
        bytes += encodeTerrainRecord(r);
    return bytes;
}

// The order has to stay that of the list, because terrain records refer to special records by
// their number, counted from 1.
QByteArray specialDat(const QList<SpecialRecord> &specials)
{
    QByteArray bytes;
    for (const SpecialRecord &r : specials)
        bytes += encodeSpecialRecord(r);
    return bytes;
}

} // namespace vellacort::datatool
