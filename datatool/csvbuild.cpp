// From the rows of terrain.csv and special.csv to records: every check of a
// field's value, and of terrain.csv against special.csv, is here.
#include "datatool/csvbuild.h"

#include "datatool/csvfile.h"
#include "datatool/quoting.h"
#include "datatool/recordfaults.h"
#include "datatool/textencoding.h"
#include "services/cp1252.h"

#include <algorithm>
#include <optional>

namespace vellacort::datatool {
namespace {

// The first character of a name that is not printable Windows-1252 text.
std::optional<char32_t> firstUnprintable(const QString &name)
{
    const auto control = [](QChar c) { return isControl(c.unicode()); };
    if (std::none_of(name.begin(), name.end(), control) && decodeCp1252(encodeCp1252(name)) == name)
        return std::nullopt;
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
    if (i == digits.size()) return std::nullopt;
    for (; i < digits.size(); ++i)
        if (digits[i] < u'0' || digits[i] > u'9') return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// The checks of one file's fields, noted in it.
class FieldChecks {
public:
    FieldChecks(CsvFile &file, bool keepAll, const QSet<QString> &held)
        : m_file(file), m_keepAll(keepAll), m_held(held)
    {
    }

    // The name meant, when `name` looks double-encoded: a name read from a
    // record file was Windows-1252 text, and a name the file being replaced
    // holds was not made by a spreadsheet.
    std::optional<QString> meantInstead(const QString &name) const
    {
        if (m_keepAll || m_held.contains(name)) return std::nullopt;
        const auto meant = undoubledName(name);
        if (!meant || firstUnprintable(*meant)) return std::nullopt;
        return meant;
    }

    std::optional<QString> name(const CsvField &field)
    {
        const QString name = unpadded(field.text);
        if (const auto meant = meantInstead(name)) {
            m_file.note(field.at,
                        QStringLiteral("Name \"%1\" is probably \"%2\" encoded twice: the "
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
                m_file.note(field.at, QStringLiteral("Name holds %1, a control character; a "
                                                     "name is printable Windows-1252 text")
                                          .arg(codePoint(*c)));
            else
                m_file.note(field.at,
                            QStringLiteral("Name holds \"%1\" (%2), which is not in "
                                           "Windows-1252; a name is printable Windows-1252 text")
                                .arg(quoted(character), codePoint(*c)));
            ok = false;
        }
        if (name.size() > kNameLength) {
            m_file.note(field.at,
                        QStringLiteral("Name \"%1\" has %2 characters; a name has at most %3")
                            .arg(visible(name))
                            .arg(name.size())
                            .arg(kNameLength));
            ok = false;
        }
        if (!ok) return std::nullopt;
        return name;
    }

    std::optional<std::int16_t> number(const CsvField &field, QLatin1StringView column)
    {
        if (const auto n = wholeNumber(field.text)) return n;
        m_file.note(field.at, QStringLiteral("%1 \"%2\" is not a whole number from -32768 to 32767")
                                  .arg(column, quoted(field.text)));
        return std::nullopt;
    }

private:
    CsvFile &m_file;
    bool m_keepAll;
    const QSet<QString> &m_held;
};

// A record from a row, each field from the column of its name: the fields
// that are right, and those that are not; nothing when the row has too many
// or too few fields.
template <typename Record> struct RowValues {
    Record record;
    bool nameRight = false;
    QList<const NumberField<Record> *> wrong;

    bool complete() const { return nameRight && wrong.isEmpty(); }
    std::optional<std::int16_t> number(const NumberField<Record> &field) const
    {
        if (wrong.contains(&field)) return std::nullopt;
        return record.*field.member;
    }
};

template <typename Record>
std::optional<RowValues<Record>> rowValues(FieldChecks &check, CsvFile &file,
                                           const QList<CsvField> &row)
{
    if (!file.checks(row) || !file.hasEveryColumn(row)) return std::nullopt;
    RowValues<Record> values;
    if (const auto name = check.name(*file.field(row, kNameField))) {
        values.record.Name = *name;
        values.nameRight = true;
    }
    for (const NumberField<Record> &field : RecordFields<Record>::numbers) {
        const QLatin1StringView column(field.name);
        if (const auto n = check.number(*file.field(row, column), column))
            values.record.*field.member = *n;
        else
            values.wrong << &field;
    }
    return values;
}

// What is wrong when a terrain's special `number`, of `field`, is not the
// special `name`, read from its namesColumn, of `specials` (read from
// `specialFile`), or nothing. An empty name is not checked. The number must be
// one of the specials.
std::optional<QString> specialNameMismatch(const NumberField<TerrainRecord> &field, int number,
                                           const QString &name,
                                           const QList<SpecialRecord> &specials,
                                           const QString &specialFile)
{
    const QString wanted = unpadded(name);
    if (wanted.isEmpty()) return std::nullopt;
    const QString named = number == 0 ? QString() : unpadded(specials[number - 1].Name);
    if (named == wanted) return std::nullopt;

    QStringList records;
    for (qsizetype i = 0; i < specials.size(); ++i)
        if (unpadded(specials[i].Name) == wanted) records << QString::number(i + 1);
    QString where = QStringLiteral("which %1 does not have").arg(specialFile);
    if (records.size() == 1) where = QStringLiteral("record %1 of %2").arg(records[0], specialFile);
    if (records.size() > 1) {
        const QString last = records.takeLast();
        where = QStringLiteral("records %1 and %2 of %3")
                    .arg(records.join(QStringLiteral(", ")), last, specialFile);
    }
    const QString column = QLatin1String(field.name);
    const QString numbered = number == 0 ? QStringLiteral("%1 0 names no special").arg(column)
                                         : QStringLiteral("%1 %2 is \"%3\" in %4")
                                               .arg(column)
                                               .arg(number)
                                               .arg(visible(named), specialFile);
    return QStringLiteral("%1, but %2 is \"%3\", %4; if %5 was sorted, correct the number")
        .arg(numbered, QLatin1String(field.namesColumn), visible(wanted), where, specialFile);
}

} // namespace

DataTables parseCsvFiles(const NamedBytes &terrain, const NamedBytes &special,
                         QList<Problem> &problems, const KeptNames &kept)
{
    DataTables tables;
    QList<Problem> terrainProblems, specialProblems;
    QStringList terrainNotes;
    int specialCount = 0;
    {
        // Its rows are let go before terrain.csv is read.
        CsvFile specialFile(special, kSpecialColumns, {}, specialProblems, tables.notes);
        FieldChecks specialChecks(specialFile, kept.all, kept.specials);
        for (const QList<CsvField> &row : specialFile.rows()) {
            const auto v = rowValues<SpecialRecord>(specialChecks, specialFile, row);
            if (v && v->complete()) tables.specials << v->record;
        }
        specialCount = specialFile.records();
    }

    CsvFile terrainFile(terrain, kTerrainColumns, kSpecialNameColumns, terrainProblems,
                        terrainNotes);
    FieldChecks terrainChecks(terrainFile, kept.all, kept.terrains);
    tables.emptyTerrainRows = terrainFile.emptyRows();
    // Names are checked against special.csv only when it was read without fault.
    const bool specialsRead = specialProblems.isEmpty();
    for (const QList<CsvField> &row : terrainFile.rows()) {
        const auto v = rowValues<TerrainRecord>(terrainChecks, terrainFile, row);
        if (!v) continue;
        bool ok = v->complete();
        for (const NumberField<TerrainRecord> *field : kSpecialNumbers) {
            const std::optional<std::int16_t> number = v->number(*field);
            if (!number) continue;
            if (const auto fault =
                    specialNumberFault(*field, *number, specialCount, special.shown)) {
                terrainFile.note(terrainFile.field(row, QLatin1StringView(field->name))->at,
                                 *fault);
                ok = false;
                continue;
            }
            const CsvField *name = terrainFile.field(row, QLatin1StringView(field->namesColumn));
            if (!specialsRead || !name) continue;
            if (const auto mismatch = specialNameMismatch(*field, *number, name->text,
                                                          tables.specials, special.shown)) {
                terrainFile.note(name->at, *mismatch);
                ok = false;
            }
        }
        if (ok) tables.terrains << v->record;
    }
    // In the order of the lines, terrain.csv first.
    tables.notes = terrainNotes + tables.notes;
    for (QList<Problem> *list : {&terrainProblems, &specialProblems}) {
        sortByPosition(*list);
        problems << *list;
    }
    return tables;
}

} // namespace vellacort::datatool
