// The three loaders against any Terrain.dat and Special.dat, any selection,
// and optionally one failing file operation. Without a fault every outcome is
// predicted from the bytes: which entries appear, what the yield arrays hold,
// and which error, if any, is reported. With a fault only what must hold
// whatever fails is checked: the lists stay within their bounds, entries
// carry valid numbers, reports name their procedure and a known error, and
// every file is closed again.

#include "data/loaders.h"
#include "fuzz/cp1252table.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/fuzzplatform.h"
#include "fuzz/memoryfilesystem.h"
#include "report/errorreport.h"
#include "services/runtimeerror.h"
#include "tests/support/recordinglist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <QList>
#include <QPair>

using namespace vellacort;
using namespace vellacort::fuzz;

namespace {

// Aborting makes the fuzzer treat the broken expectation as a crash and keep the input that led to
// it.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_loaders: %s\n", what);
    std::abort();
}

// Unlike assert, this check stays active when NDEBUG is defined. It returns only if the condition
// holds, so later lines may rely on it, as the uses of a record after its expect do.
void expect(bool condition, const char *what)
{
    if (!condition) fail(what);
}

// This table has two uses: reportsOf accepts only these numbers, and the fuzzer entry point picks
// the injected error from it with % 8. If an entry is added or removed, that modulus has to change
// too.
constexpr std::int16_t kKnownErrors[] = {
    ErrOverflow,           ErrBadFileNameOrNumber, ErrFileNotFound,     ErrDeviceIO,
    ErrInputPastEndOfFile, ErrBadRecordNumber,     ErrPermissionDenied, ErrPathFileAccess};

bool knownError(int number)
{
    return std::find(std::begin(kKnownErrors), std::end(kKnownErrors), number) !=
           std::end(kKnownErrors);
}

using List = vellacort::test::RecordingList;

// One record of a data file, read straight from the bytes.
struct RawRecord {
    QString name;
    // Eight fields are enough for a terrain record. A special fills only the first three and
    // leaves the rest zero.
    std::array<std::int16_t, 8> fields{};
};

// Record numbers count from 1. The number is 64 bits wide so that multiplying a very large
// selection by the length cannot overflow. The whole record must lie within the file: with a
// length of 26, record 2 needs 52 bytes and starts at offset 26, so a 51-byte file gives nullopt.
std::optional<RawRecord> rawRecord(const QByteArray &file, qint64 recordNo, int length)
{
    if (recordNo < 1 || recordNo * length > file.size()) return std::nullopt;
    const char *at = file.constData() + (recordNo - 1) * length;
    RawRecord r;
    for (int i = 0; i < 10; ++i)
        r.name += QChar(cp1252ToUnicode(static_cast<unsigned char>(at[i])));
    // The loop takes as many 16-bit fields as fit after the 10-byte name; a length of 16 gives
    // three. Bytes are low first, and the casts to unsigned char keep a low byte of 0x80 or more
    // from sign-extending over the high one. FE FF becomes 0xFFFE, which is -2.
    for (int i = 0; 10 + 2 * i + 1 < length; ++i)
        r.fields[i] = static_cast<std::int16_t>(static_cast<unsigned char>(at[10 + 2 * i]) |
                                                (static_cast<unsigned char>(at[11 + 2 * i]) << 8));
    return r;
}

// A number in the log's format has a sign or a space in front and a space behind, so 53 gives " 53
// " and -5 gives "-5 ".
QByteArray printed(int n)
{
    return (n < 0 ? "-" : " ") + QByteArray::number(n < 0 ? -n : n) + " ";
}

struct Report {
    int number;
    QString description;
};

// The reports one loader made: each a beep, then the critical box naming the
// loader, and each one entry of seven lines in the log (unless a fault kept
// the log from being written).
std::vector<Report> reportsOf(const FuzzServices &platform, const MemoryFileSystem &files,
                              qsizetype logBefore, const QString &procedure, bool faulty)
{
    std::vector<Report> reports;
    const QString head = QStringLiteral("Error #");
    // The procedure name is part of the tail, so the endsWith check below also proves that the box
    // names the right loader.
    const QString tail = QStringLiteral("]") + NL + NL + QStringLiteral("Procedure: ") + procedure +
                         NL + NL +
                         QStringLiteral("Please refer to Help menu or the README documentation "
                                        "for instructions on reporting bugs. Thanks.");
    for (const auto &m : platform.messages) {
        // The only box allowed besides an error box is GetTerrainRecord's request to select a
        // terrain. It is skipped here, so it never counts as a report.
        if (m.title != u"Unanticipated Error!") {
            expect(procedure == u"GetTerrainRecord" && m.prompt == u"Please select a Terrain" &&
                       m.title == u"Vellacort T.Y.C." && m.icon == MessageIcon::None,
                   "a loader showed an unexpected message");
            continue;
        }
        expect(m.icon == MessageIcon::Critical, "an error box without the critical icon");
        // The first error box must follow exactly one beep, a second one two, so a missing or an
        // extra beep both fail.
        expect(m.beepsBefore == int(reports.size()) + 1, "an error box without its own beep");
        expect(m.prompt.startsWith(head) && m.prompt.endsWith(tail),
               "an error box that does not name the loader");
        // The number ends at the first "  [", so brackets inside the description do no harm. In
        // "Error #53  [text]" the head is 7 characters and the bracket group starts at 9, which
        // leaves "53" as the number; the description starts at 12.
        const qsizetype open = m.prompt.indexOf(QStringLiteral("  ["));
        expect(open > head.size(), "an error box without its number");
        bool ok = false;
        const int number = m.prompt.sliced(head.size(), open - head.size()).toInt(&ok);
        expect(ok && knownError(number), "an error box with an unknown error number");
        const QString description =
            m.prompt.sliced(open + 3, m.prompt.size() - tail.size() - open - 3);
        expect(description == errorDescription(number), "an error box with the wrong description");
        reports.push_back({number, description});
    }
    expect(reports.size() <= 1, "a loader reported more than one error");
    expect(platform.endedWith.empty(), "a loader ended the program");

    const QByteArray log = files.file(kErrorLogFile).value_or(QByteArray());
    // This has to come before the slice below, which requires a start position within the array.
    expect(log.size() >= logBefore, "the log shrank");
    const QByteArray added = log.sliced(logBefore);
    // With a fault, the write to the log may be what failed, so a report without an entry is
    // accepted. Without one, a report with no entry goes on to the line count below and fails
    // there. Once anything was added, it must be a complete entry even under a fault.
    if (reports.empty() || (faulty && added.isEmpty())) {
        expect(added.isEmpty(), "the log grew without a report");
        return reports;
    }
    // Seven lines that each end in a line feed split into eight pieces, the last one empty. The
    // size is tested first, and takeLast then removes that empty piece, so the loop below sees
    // only real lines.
    QList<QByteArray> lines = added.split('\n');
    expect(lines.size() == 8 && lines.takeLast().isEmpty(), "a log entry is not seven lines");
    for (QByteArray &line : lines) {
        expect(line.endsWith('\r'), "a log line does not end in CRLF");
        line.chop(1);
    }
    // Only the labels of the date and time are compared, because their values cannot be predicted
    // from the input. The remaining lines must match in full, including a fatal flag of 0.
    expect(lines[0].startsWith("      Date: ") && lines[1].startsWith("      Time: ") &&
               lines[2] == "   Error #: " + printed(reports[0].number) &&
               lines[3] == " Error msg: " + reports[0].description.toLatin1() &&
               lines[4] == " Procedure: " + procedure.toLatin1() && lines[5] == "    Fatal?:  0 " &&
               lines[6] == " ",
           "a log entry does not match its report");
    return reports;
}

// Looking at the first report is enough, since reportsOf has already rejected more than one.
std::optional<int> reported(const std::vector<Report> &reports)
{
    return reports.empty() ? std::nullopt : std::optional<int>(reports[0].number);
}

struct Case {
    // An absent value means that the file does not exist, which differs from an empty file: the
    // first leads to ErrFileNotFound, the second to ErrInputPastEndOfFile once a record is read.
    std::optional<QByteArray> terrain, special;
    std::optional<int> selection;
    bool faulty = false;
};

// The three loaders run in a fixed order on one TileData and one file system, because
// FillSpecialsList works from the terrain record that the earlier calls left behind. Messages are
// forgotten and the log is measured again before each later loader, so each check sees only that
// loader's effects.
void run(const Case &c, MemoryFileSystem &files)
{
    FuzzServices platform(files);
    TileData data;
    // Integer division drops a partial record at the end, in line with rawRecord.
    const qsizetype terrainRecords = c.terrain ? c.terrain->size() / TerrainRecord::kLength : 0;

    // FillTerrainCombo
    List cboTerrain;
    qsizetype logBefore = files.file(kErrorLogFile).value_or(QByteArray()).size();
    FillTerrainCombo(platform, data, cboTerrain);
    auto reports =
        reportsOf(platform, files, logBefore, QStringLiteral("FillTerrainCombo"), c.faulty);
    expect(files.openCount() == 0, "FillTerrainCombo left a file open");
    expect(cboTerrain.clears == 0, "FillTerrainCombo emptied the list");
    expect(cboTerrain.entries.size() <= kTerrainListLength, "more than 11 terrain entries");
    for (qsizetype i = 0; i < cboTerrain.entries.size(); ++i) {
        expect(cboTerrain.entries[i].second == i + 1, "a terrain entry carries the wrong number");
        const auto record = rawRecord(*c.terrain, i + 1, TerrainRecord::kLength);
        expect(record && record->name == cboTerrain.entries[i].first,
               "a terrain entry shows the wrong name");
    }
    if (!c.faulty) {
        // A file with 5 records must list all 5 and then report reading past the end, because the
        // loader tries for 11. With 11 or more, exactly 11 are listed and no error is expected.
        const qsizetype listed = std::min<qsizetype>(terrainRecords, kTerrainListLength);
        expect(cboTerrain.entries.size() == listed, "terrain records missing from the list");
        const std::optional<int> wanted = !c.terrain ? std::optional<int>(ErrFileNotFound)
                                          : listed < kTerrainListLength
                                              ? std::optional<int>(ErrInputPastEndOfFile)
                                              : std::nullopt;
        expect(reported(reports) == wanted, "FillTerrainCombo reported the wrong error");
        // After a complete run the shared record number stands one past the last record listed.
        if (!wanted) expect(data.RecordNo == 12, "RecordNo is not 12 after the terrain list");
    }

    // GetTerrainRecord
    platform.forget();
    logBefore = files.file(kErrorLogFile).value_or(QByteArray()).size();
    // These copies are compared after a failed call, which must leave the yields as they were.
    const YieldArray terrainBefore = data.TerrainFST, bonusBefore = data.BonusFST;
    const bool got = GetTerrainRecord(platform, data, c.selection);
    reports = reportsOf(platform, files, logBefore, QStringLiteral("GetTerrainRecord"), c.faulty);
    expect(files.openCount() == 0, "GetTerrainRecord left a file open");
    const bool askedToSelect =
        std::any_of(platform.messages.begin(), platform.messages.end(), [](const auto &m) {
            return m.prompt == u"Please select a Terrain" && m.title == u"Vellacort T.Y.C." &&
                   m.icon == MessageIcon::None;
        });
    // Asking for a selection is not an error, so it must come alone and without the beep that goes
    // with error boxes.
    expect(!askedToSelect || (platform.messages.size() == 1 && platform.beeps == 0),
           "the selection message came with a beep or another message");
    // These checks apply under a fault too: a call that claims success must have delivered the
    // right record, whether or not the fault struck elsewhere.
    if (got) {
        const auto record = c.terrain && c.selection
                                ? rawRecord(*c.terrain, *c.selection, TerrainRecord::kLength)
                                : std::nullopt;
        expect(record.has_value(), "GetTerrainRecord read a record that does not exist");
        expect(platform.messages.empty(), "GetTerrainRecord succeeded with a message");
        // Fields 0 to 2 are the plain yields, 3 to 5 the bonuses, and 6 and 7 the record numbers
        // of the two specials.
        const auto &f = record->fields;
        expect(data.TerrainFST == YieldArray{f[0], f[1], f[2]} &&
                   data.BonusFST == YieldArray{f[3], f[4], f[5]},
               "TerrainFST or BonusFST differ from the record");
        expect(data.TerrainRec.Name == record->name && data.TerrainRec.FirstSpecial == f[6] &&
                   data.TerrainRec.SecondSpecial == f[7] && data.RecordNo == *c.selection,
               "TerrainRec differs from the record");
    }
    if (!c.faulty) {
        // Zero and negative selections count as no selection: they bring the message, not an
        // error. A missing file takes precedence, so ErrFileNotFound is expected even when nothing
        // is selected.
        const bool selected = c.selection && *c.selection >= 1;
        const std::optional<int> wanted = !c.terrain ? std::optional<int>(ErrFileNotFound)
                                          : selected && *c.selection > terrainRecords
                                              ? std::optional<int>(ErrInputPastEndOfFile)
                                              : std::nullopt;
        expect(reported(reports) == wanted, "GetTerrainRecord reported the wrong error");
        expect(askedToSelect == (c.terrain && !selected), "the selection message is wrong");
        expect(got == (c.terrain && selected && *c.selection <= terrainRecords),
               "GetTerrainRecord gave the wrong result");
        if (!got)
            expect(data.TerrainFST == terrainBefore && data.BonusFST == bonusBefore,
                   "a failed GetTerrainRecord changed the yields");
    }

    // FillSpecialsList, on whichever terrain record was read last.
    platform.forget();
    logBefore = files.file(kErrorLogFile).value_or(QByteArray()).size();
    // The copy fixes the expected special numbers before the loader is handed the shared data.
    const TerrainRecord terrain = data.TerrainRec;
    const auto specialsBefore = data.SpecialFST;
    List lstSpecials;
    // The leftover entry shows whether the list is really emptied: if it stayed, its number 7
    // would fail the column check below.
    lstSpecials.entries.append({QStringLiteral("stale"), 7});
    FillSpecialsList(platform, data, lstSpecials);
    reports = reportsOf(platform, files, logBefore, QStringLiteral("FillSpecialsList"), c.faulty);
    expect(files.openCount() == 0, "FillSpecialsList left a file open");
    expect(lstSpecials.clears == 1, "FillSpecialsList did not empty the list once");
    expect(lstSpecials.entries.size() <= 2, "more than two special entries");
    const std::int16_t numbers[2] = {terrain.FirstSpecial, terrain.SecondSpecial};
    for (qsizetype i = 0; i < lstSpecials.entries.size(); ++i) {
        const int column = lstSpecials.entries[i].second;
        expect(column == 0 || column == 1, "a special entry carries a column other than 0 or 1");
        // Since the column must equal the position, a second special can never be listed without
        // the first.
        expect(column == i, "special entries out of order");
        const auto record = c.special
                                ? rawRecord(*c.special, numbers[column], SpecialRecord::kLength)
                                : std::nullopt;
        expect(record && record->name == lstSpecials.entries[i].first,
               "a special entry shows the wrong name");
        const auto &f = record->fields;
        expect(data.SpecialFST[column] == YieldArray{f[0], f[1], f[2]},
               "SpecialFST differs from the special's record");
    }
    if (!c.faulty) {
        const qsizetype specialRecords = c.special ? c.special->size() / SpecialRecord::kLength : 0;
        // Numbers below 1 and numbers beyond the end give different errors. With three records in
        // the file, 0 is a bad record number and 4 is input past the end.
        const auto errorFor = [&](int recordNo) -> std::optional<int> {
            if (recordNo < 1) return ErrBadRecordNumber;
            if (recordNo > specialRecords) return ErrInputPastEndOfFile;
            return std::nullopt;
        };
        std::optional<int> wanted;
        qsizetype entries = 0;
        if (!c.special) {
            wanted = ErrFileNotFound;
        } else if ((wanted = errorFor(numbers[0]))) {
        } else {
            entries = 1;
            // Zero means "no second special" here, although it is an error for the first. Any
            // other invalid number, such as -1, is reported, but the first entry stays listed.
            if (numbers[1] != 0 && !(wanted = errorFor(numbers[1]))) entries = 2;
        }
        expect(reported(reports) == wanted, "FillSpecialsList reported the wrong error");
        expect(lstSpecials.entries.size() == entries, "specials missing from the list");
        if (entries == 0)
            expect(data.SpecialFST[0] == specialsBefore[0], "a failed read changed column 0");
        if (entries < 2)
            expect(data.SpecialFST[1] == specialsBefore[1],
                   "column 1 changed without a second special");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    // The order of these reads defines the input layout, so changing it gives saved inputs a
    // different meaning. The declarators are evaluated from left to right.
    const std::uint8_t faultOp = in.byte(), faultNth = in.byte(), faultError = in.byte();
    const std::int32_t selection = in.int32();
    const std::uint16_t terrainLength = in.uint16();
    const QByteArray terrainBytes = in.take(terrainLength);
    const QByteArray specialBytes = in.rest();

    Case c;
    // The low three bits take something away, so flags of 0 give both files, a selection and no
    // fault.
    if (!(flags & 1)) c.terrain = terrainBytes;
    if (!(flags & 2)) c.special = specialBytes;
    if (!(flags & 4)) c.selection = selection;
    c.faulty = flags & 8;

    MemoryFileSystem files;
    // The data files' names differ in case from the names the loaders open.
    const bool lowerCase = flags & 16;
    if (c.terrain)
        files.setFile(lowerCase ? QStringLiteral("terrain.dat") : kTerrainFile, *c.terrain);
    if (c.special)
        files.setFile(lowerCase ? QStringLiteral("SPECIAL.DAT") : kSpecialFile, *c.special);
    // An existing log lets the checks notice a loader that overwrites the log instead of appending
    // to it.
    if (flags & 32) files.setFile(kErrorLogFile, QByteArrayLiteral("earlier entry\r\n"));
    // The remainders turn any three bytes into a usable fault: an operation from 0 to 4, an
    // occurrence from 1 to 16 and an entry of the error table. A faultNth of 18, for example,
    // gives occurrence 3.
    if (c.faulty)
        files.failAt(MemoryFileSystem::Fault{static_cast<FileOp>(faultOp % 5), 1 + faultNth % 16,
                                             kKnownErrors[faultError % 8]});
    run(c, files);
    return 0;
}
