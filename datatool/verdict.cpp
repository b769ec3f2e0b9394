#include "datatool/verdict.h"

#include "data/terrainlist.h"
#include "datatool/choices.h"
#include "datatool/namewarnings.h"
#include "datatool/printing.h"
#include "datatool/quoting.h"
#include "datatool/recordfaults.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vellacort::datatool {
namespace {

// Findings of one file, each marked as an error or a warning.
class Judge {
public:
    explicit Judge(Verdict &verdict) : m_verdict(verdict) {}
    void errors(const QList<Problem> &problems) { add(problems, "error: ", m_verdict.errors); }
    void warnings(const QList<Problem> &problems)
    {
        add(problems, "warning: ", m_verdict.warnings);
    }
    // The error that `records` listed terrains are missing.
    void missing(int records, const Problem &problem)
    {
        errors({problem});
        m_missing = {m_found.last(), records};
    }
    // Hands the file's findings over, sorted by record and byte.
    void done()
    {
        sortByPosition(m_found);
        if (m_missing) {
            const Problem &error = m_missing->first;
            const auto at = std::find_if(m_found.begin(), m_found.end(), [&](const Problem &p) {
                return p.line == error.line && p.column == error.column &&
                       p.message == error.message;
            });
            m_verdict.missingTerrains = {m_verdict.findings.size() + (at - m_found.begin()),
                                         m_missing->second};
        }
        m_verdict.findings << std::exchange(m_found, {});
    }

private:
    void add(const QList<Problem> &problems, const char *kind, int &count)
    {
        for (Problem p : problems) {
            p.message.prepend(QLatin1String(kind));
            m_found << p;
            ++count;
        }
    }

    Verdict &m_verdict;
    QList<Problem> m_found;
    std::optional<std::pair<Problem, int>> m_missing; // the error, and how many are missing
};

// Names that look like ones the calculation knows, or start with spaces.
QList<Problem> oddNames(const NamedBytes &file, int recordNo, const QString &name, bool terrain)
{
    QList<Problem> found;
    for (const NameWarning &w : nameWarnings(recordNo, name, terrain))
        found << Problem{file.shown, recordNo, w.at, w.message};
    return found;
}

QString recordCount(const NamedBytes &file, int recordLength)
{
    return QStringLiteral("%1: %2 of %3 bytes")
        .arg(file.shown, plural(int(file.bytes.size() / recordLength), "record", "records"))
        .arg(recordLength);
}

void judgeTerrains(const NamedBytes &terrain, const std::optional<NamedBytes> &special,
                   const QList<ListedTerrain> &listed, Verdict &verdict)
{
    Judge judge(verdict);
    const auto at = [&](int recordNo, int byte, const QString &message) {
        return Problem{terrain.shown, recordNo, byte, message};
    };
    if (const auto partial = partialRecord(terrain, TerrainRecord::kLength))
        judge.errors({*partial});
    std::map<QString, int> firstWithName;
    QList<TerrainRecord> records;
    for (const ListedTerrain &t : listed) {
        const TerrainRecord &r = t.data.TerrainRec;
        records << r;
        judge.warnings(oddNames(terrain, t.data.RecordNo, r.Name, true));
        const auto [first, unique] = firstWithName.emplace(r.Name, t.data.RecordNo);
        if (!unique)
            judge.warnings({at(t.data.RecordNo, 1,
                               QStringLiteral("record %1 has the same name as record %2, \"%3\"")
                                   .arg(t.data.RecordNo)
                                   .arg(first->second)
                                   .arg(visible(r.Name)))});
    }
    if (special) judge.errors(specialNumberFaults(terrain, records, *special));
    const int listedCount = int(listed.size());
    if (listedCount < kTerrainListLength)
        judge.missing(kTerrainListLength - listedCount,
                      {at(listedCount + 1, 1,
                          QStringLiteral("%1 missing: the window lists records 1 to %2")
                              .arg(listedCount + 1 == kTerrainListLength
                                       ? QStringLiteral("record %1 is").arg(kTerrainListLength)
                                       : QStringLiteral("records %1 to %2 are")
                                             .arg(listedCount + 1)
                                             .arg(kTerrainListLength))
                              .arg(kTerrainListLength))});
    const int recordsInFile = int(terrain.bytes.size() / TerrainRecord::kLength);
    if (recordsInFile > kTerrainListLength)
        judge.warnings({at(kTerrainListLength + 1, 1,
                           QStringLiteral("%1 never listed: the window lists records 1 to %2")
                               .arg(recordsInFile == kTerrainListLength + 1
                                        ? QStringLiteral("record %1 is").arg(recordsInFile)
                                        : QStringLiteral("records %1 to %2 are")
                                              .arg(kTerrainListLength + 1)
                                              .arg(recordsInFile))
                               .arg(kTerrainListLength))});
    for (const ListedTerrain &t : listed) {
        const int recordNo = t.data.RecordNo;
        if (t.specials.size() == 2 && t.specials[0] == t.specials[1])
            judge.warnings({at(recordNo, numberField(&TerrainRecord::SecondSpecial).offset + 1,
                               QStringLiteral("record %1: both specials are named \"%2\"")
                                   .arg(recordNo)
                                   .arg(visible(t.specials[0])))});
        forEachChoice(t, [&](const TileState &c) {
            if (tileOutput(t, c)) return true;
            judge.errors({at(recordNo, 1,
                             QStringLiteral("record %1, %2, overflows with %3")
                                 .arg(recordNo)
                                 .arg(visible(t.data.TerrainRec.Name), describeChoice(t, c)))});
            return false;
        });
    }
    judge.warnings(unprintableNames(terrain, TerrainRecord::kLength));
    judge.done();
}

void judgeSpecials(const NamedBytes &special, Verdict &verdict)
{
    Judge judge(verdict);
    if (const auto partial = partialRecord(special, SpecialRecord::kLength))
        judge.errors({*partial});
    judge.warnings(unprintableNames(special, SpecialRecord::kLength));
    for (qsizetype at = 0; at + SpecialRecord::kLength <= special.bytes.size();
         at += SpecialRecord::kLength) {
        const SpecialRecord r =
            decodeSpecialRecord(QByteArrayView(special.bytes).sliced(at, SpecialRecord::kLength));
        judge.warnings(oddNames(special, int(at / SpecialRecord::kLength) + 1, r.Name, false));
    }
    judge.done();
}

} // namespace

Verdict judge(const CheckedFiles &files)
{
    Verdict verdict;
    Judge unread(verdict);
    unread.errors(files.unread);
    unread.done();
    if (files.terrain) verdict.listing << recordCount(*files.terrain, TerrainRecord::kLength);
    if (files.special) verdict.listing << recordCount(*files.special, SpecialRecord::kLength);
    if (files.terrain) {
        const QList<ListedTerrain> listed = listedTerrains(
            files.terrain->bytes, files.special ? files.special->bytes : QByteArray());
        for (int n = 1; n <= kTerrainListLength; ++n)
            verdict.listing << (n <= listed.size()
                                    ? QStringLiteral("record %1: %2")
                                          .arg(n)
                                          .arg(visible(listed[n - 1].data.TerrainRec.Name))
                                    : QStringLiteral("record %1: missing").arg(n));
        judgeTerrains(*files.terrain, files.special, listed, verdict);
    }
    if (files.special) judgeSpecials(*files.special, verdict);
    return verdict;
}

} // namespace vellacort::datatool
