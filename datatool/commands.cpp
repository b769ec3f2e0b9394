#include "datatool/commands.h"

#include "data/loaders.h"
#include "datatool/choices.h"
#include "datatool/csvwriter.h"
#include "datatool/datacsv.h"
#include "datatool/namewarnings.h"
#include "services/runtimeerror.h"

#include <map>
#include <QRegularExpression>

namespace vellacort::datatool {

void printLine(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8() + '\n');
}

namespace {

// A file found as the window finds its data files, read whole.
std::optional<NamedBytes> readInput(const Folder &folder, const QString &name,
                                    QList<Problem> &problems)
{
    QString found;
    try {
        found = folder.files.find(name);
        if (found.isEmpty()) {
            problems << Problem{folder.shown(name), 0, 0, QStringLiteral("not found")};
            return std::nullopt;
        }
        return NamedBytes{folder.shown(found), readWhole(folder.files, found)};
    } catch (const RuntimeError &e) {
        problems << Problem{folder.shown(found.isEmpty() ? name : found), 0, 0,
                            e.description() + QStringLiteral(" while reading it")};
        return std::nullopt;
    }
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

int refuse(const QList<Problem> &problems, QIODevice &errors)
{
    for (const Problem &p : problems)
        printLine(errors, p.text());
    printLine(errors, QStringLiteral("vellacort-data: %1, so no file was written")
                          .arg(plural(int(problems.size()), "problem", "problems")));
    return ExitBadData;
}

int write(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
          QIODevice &output, QIODevice &errors)
{
    const QStringList failures = replaceFiles(out, files);
    for (const QString &f : failures)
        printLine(errors, f);
    if (!failures.isEmpty()) return ExitBadData;
    for (qsizetype i = 0; i < files.size(); ++i)
        printLine(output, QStringLiteral("%1: %2").arg(out.shown(files[i].name),
                                                       plural(counts[i], "record", "records")));
    return ExitSuccess;
}

} // namespace

int dumpCommand(const Folder &in, const Folder &out, bool force, QIODevice &output,
                QIODevice &errors)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainFile, problems);
    const auto special = readInput(in, kSpecialFile, problems);
    DataTables tables;
    if (terrain && special) tables = decodeDatFiles(*terrain, *special, problems);
    if (!force) {
        for (const QString &name : {kTerrainCsv, kSpecialCsv}) {
            try {
                const QString found = out.files.find(name);
                if (!found.isEmpty())
                    problems << Problem{out.shown(found), 0, 0,
                                        QStringLiteral("already exists; --force replaces it")};
            } catch (const RuntimeError &e) {
                problems << Problem{out.shown(name), 0, 0,
                                    e.description() + QStringLiteral(" while looking for it")};
            }
        }
    }
    if (!problems.isEmpty()) return refuse(problems, errors);
    return write(out,
                 {{kTerrainCsv, terrainCsv(tables.terrains, tables.specials)},
                  {kSpecialCsv, specialCsv(tables.specials)}},
                 {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

int buildCommand(const Folder &in, const Folder &out, QIODevice &output, QIODevice &errors,
                 bool keepNames)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainCsv, problems);
    const auto special = readInput(in, kSpecialCsv, problems);
    DataTables tables;
    if (terrain && special) tables = parseCsvFiles(*terrain, *special, problems, keepNames);
    for (const QString &note : tables.notes)
        printLine(output, note);
    if (!problems.isEmpty()) return refuse(problems, errors);
    return write(
        out,
        {{kTerrainFile, terrainDat(tables.terrains)}, {kSpecialFile, specialDat(tables.specials)}},
        {int(tables.terrains.size()), int(tables.specials.size())}, output, errors);
}

namespace {

// The findings of check, errors and warnings in the order found.
class Findings {
public:
    // Every finding of the file, by record and byte.
    void sortFrom(qsizetype first)
    {
        QList<Problem> tail = m_found.mid(first);
        sortByPosition(tail);
        m_found = m_found.first(first) + tail;
    }
    qsizetype count() const { return m_found.size(); }

    void error(const QString &file, int record, int byte, const QString &message)
    {
        m_found << Problem{file, record, byte, QStringLiteral("error: ") + message};
        ++m_errors;
    }
    void warning(const QString &file, int record, int byte, const QString &message)
    {
        m_found << Problem{file, record, byte, QStringLiteral("warning: ") + message};
        ++m_warnings;
    }
    void add(const QList<Problem> &problems)
    {
        for (const Problem &p : problems)
            error(p.file, p.line, p.column, p.message);
    }
    const QList<Problem> &found() const { return m_found; }
    int errors() const { return m_errors; }
    int warnings() const { return m_warnings; }

private:
    QList<Problem> m_found;
    int m_errors = 0;
    int m_warnings = 0;
};

// Control characters in the names of a file's whole records; names that look
// like ones the calculation knows, or start with spaces, in those the window
// lists.
template <typename Record>
void checkNames(const NamedBytes &file, Record (*decode)(QByteArrayView), bool terrain,
                Findings &findings)
{
    for (qsizetype at = 0; at + Record::kLength <= file.bytes.size(); at += Record::kLength) {
        const int recordNo = int(at / Record::kLength) + 1;
        const QString name = decode(QByteArrayView(file.bytes).sliced(at, Record::kLength)).Name;
        if (!terrain || recordNo <= kTerrainListLength)
            for (const NameWarning &w : nameWarnings(recordNo, name, terrain))
                findings.warning(file.shown, recordNo, w.at, w.message);
        for (int i = 0; i < name.size(); ++i) {
            if (!isControl(name[i].unicode())) continue;
            findings.warning(file.shown, recordNo, i + 1,
                             QStringLiteral("record %1: the name holds control character %2, "
                                            "which the window shows oddly")
                                 .arg(recordNo)
                                 .arg(codePoint(name[i].unicode())));
            break;
        }
    }
}

void checkWholeRecords(const NamedBytes &file, int length, Findings &findings)
{
    const qsizetype rest = file.bytes.size() % length;
    if (rest == 0) return;
    const int partial = int(file.bytes.size() / length) + 1;
    findings.error(
        file.shown, partial, 1,
        QStringLiteral("record %1 has only %2 of its %3 bytes").arg(partial).arg(rest).arg(length));
}

} // namespace

int checkCommand(const Folder &in, QIODevice &output, QIODevice &errors)
{
    Findings findings;
    QList<Problem> missing;
    const auto terrain = readInput(in, kTerrainFile, missing);
    const auto special = readInput(in, kSpecialFile, missing);
    findings.add(missing);

    const qsizetype terrainFindings = findings.count();
    const int terrainCount = terrain ? int(terrain->bytes.size() / TerrainRecord::kLength) : 0;
    const int specialCount = special ? int(special->bytes.size() / SpecialRecord::kLength) : 0;
    if (terrain) {
        printLine(output, QStringLiteral("%1: %2 of %3 bytes")
                              .arg(terrain->shown, plural(terrainCount, "record", "records"))
                              .arg(TerrainRecord::kLength));
        checkWholeRecords(*terrain, TerrainRecord::kLength, findings);
    }
    if (special) {
        printLine(output, QStringLiteral("%1: %2 of %3 bytes")
                              .arg(special->shown, plural(specialCount, "record", "records"))
                              .arg(SpecialRecord::kLength));
    }
    if (terrain) {
        const QList<ListedTerrain> listed =
            listedTerrains(terrain->bytes, special ? special->bytes : QByteArray());
        std::map<QString, int> firstWithName;
        for (int n = 1; n <= kTerrainListLength; ++n) {
            if (n > terrainCount) {
                printLine(output, QStringLiteral("record %1: missing").arg(n));
                continue;
            }
            const TerrainRecord r = decodeTerrainRecord(
                QByteArrayView(terrain->bytes)
                    .sliced((n - 1) * TerrainRecord::kLength, TerrainRecord::kLength));
            printLine(output, QStringLiteral("record %1: %2").arg(n).arg(visible(r.Name)));
            const auto [it, unique] = firstWithName.emplace(r.Name, n);
            if (!unique)
                findings.warning(terrain->shown, n, 1,
                                 QStringLiteral("record %1 has the same name as record %2, \"%3\"")
                                     .arg(n)
                                     .arg(it->second)
                                     .arg(visible(r.Name)));
            if (special) {
                for (const bool first : {true, false})
                    if (const auto fault =
                            specialNumberFault(first, first ? r.FirstSpecial : r.SecondSpecial,
                                               specialCount, special->shown))
                        findings.error(terrain->shown, n,
                                       (first ? kFirstSpecialAt : kSecondSpecialAt) + 1,
                                       QStringLiteral("record %1: %2").arg(n).arg(*fault));
            }
        }
        if (terrainCount < kTerrainListLength)
            findings.error(terrain->shown, terrainCount + 1, 1,
                           QStringLiteral("%1 missing: the window lists records 1 to %2")
                               .arg(terrainCount + 1 == kTerrainListLength
                                        ? QStringLiteral("record %1 is").arg(kTerrainListLength)
                                        : QStringLiteral("records %1 to %2 are")
                                              .arg(terrainCount + 1)
                                              .arg(kTerrainListLength))
                               .arg(kTerrainListLength));
        if (terrainCount > kTerrainListLength)
            findings.warning(terrain->shown, kTerrainListLength + 1, 1,
                             QStringLiteral("records %1 to %2 are never listed: the window lists "
                                            "records 1 to %3")
                                 .arg(kTerrainListLength + 1)
                                 .arg(terrainCount)
                                 .arg(kTerrainListLength));
        for (const ListedTerrain &t : listed) {
            if (t.specials.size() == 2 && t.specials[0].Name == t.specials[1].Name)
                findings.warning(terrain->shown, t.recordNo, kSecondSpecialAt + 1,
                                 QStringLiteral("record %1: both specials are named \"%2\"")
                                     .arg(t.recordNo)
                                     .arg(visible(t.specials[0].Name)));
            forEachChoice(t, [&](const Choice &c) {
                if (tileOutput(t, c)) return true;
                findings.error(terrain->shown, t.recordNo, 1,
                               QStringLiteral("record %1, %2, overflows with %3")
                                   .arg(t.recordNo)
                                   .arg(visible(t.record.Name), describeChoice(t, c)));
                return false;
            });
        }
        checkNames(*terrain, decodeTerrainRecord, true, findings);
    }
    findings.sortFrom(terrainFindings);
    const qsizetype specialFindings = findings.count();
    if (special) {
        checkWholeRecords(*special, SpecialRecord::kLength, findings);
        checkNames(*special, decodeSpecialRecord, false, findings);
    }
    findings.sortFrom(specialFindings);

    for (const Problem &p : findings.found())
        printLine(errors, p.text());
    printLine(output, findings.errors() + findings.warnings() == 0
                          ? QStringLiteral("no problems found")
                          : QStringLiteral("%1, %2").arg(
                                plural(findings.errors(), "error", "errors"),
                                plural(findings.warnings(), "warning", "warnings")));
    return findings.errors() ? ExitBadData : ExitSuccess;
}

std::optional<Government> governmentNamed(const QString &name)
{
    const QString wanted = name.trimmed();
    for (int g = 0; g < governmentCaptions().size(); ++g) {
        const QString &caption = governmentCaptions()[g];
        QStringList words =
            caption.split(QRegularExpression(QStringLiteral("[ ,()]+")), Qt::SkipEmptyParts);
        words << caption;
        for (const QString &word : words)
            if (word.compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<Government>(g);
    }
    return std::nullopt;
}

int tableCommand(const Folder &in, const TableFilter &filter, QIODevice &output, QIODevice &errors)
{
    QList<Problem> problems;
    const auto terrain = readInput(in, kTerrainFile, problems);
    const auto special = readInput(in, kSpecialFile, problems);
    if (!problems.isEmpty()) {
        for (const Problem &p : problems)
            printLine(errors, p.text());
        return ExitBadData;
    }
    QList<ListedTerrain> listed = listedTerrains(terrain->bytes, special->bytes);
    const auto named = [](const ListedTerrain &t, const QString &name) {
        return unpadded(t.record.Name).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (!filter.terrains.isEmpty()) {
        for (const QString &name : filter.terrains) {
            if (std::any_of(listed.begin(), listed.end(),
                            [&](const ListedTerrain &t) { return named(t, name); }))
                continue;
            QStringList names;
            for (const ListedTerrain &t : listed)
                names << visible(t.record.Name).trimmed();
            printLine(errors, QStringLiteral("vellacort-data: no terrain of %1 is named \"%2\"; "
                                             "its terrains are %3")
                                  .arg(terrain->shown, name, names.join(QStringLiteral(", "))));
            return ExitUsage;
        }
        listed.removeIf([&](const ListedTerrain &t) {
            return std::none_of(filter.terrains.begin(), filter.terrains.end(),
                                [&](const QString &name) { return named(t, name); });
        });
    }

    QStringList header = {QStringLiteral("Terrain"), QStringLiteral("Special"),
                          QStringLiteral("River"), QStringLiteral("Polluted")};
    header << boxCaptions() << QStringLiteral("Government") << QStringLiteral("Food")
           << QStringLiteral("Shields") << QStringLiteral("Trade");
    output.write(csvLine(header));
    for (const ListedTerrain &t : listed) {
        const QString terrainName = unpadded(t.record.Name);
        forEachChoice(t, [&](const Choice &c) {
            if (!filter.governments.isEmpty() && !filter.governments.contains(c.government))
                return true;
            QStringList row = {terrainName,
                               c.special ? unpadded(t.specials[*c.special].Name) : QString(),
                               QString::number(c.river), QString::number(c.polluted)};
            for (int box = 0; box < kBoxCount; ++box)
                row << QString::number(int((c.boxes & boxBit(static_cast<Box>(box))) != 0));
            row << governmentCaptions()[static_cast<int>(c.government)];
            if (const auto figures = tileOutput(t, c))
                for (const std::int16_t v : *figures)
                    row << QString::number(v);
            else
                row << QStringLiteral("overflow") << QStringLiteral("overflow")
                    << QStringLiteral("overflow");
            output.write(csvLine(row));
            return true;
        });
    }
    return ExitSuccess;
}

} // namespace vellacort::datatool
