// vellacort-data build on any two CSV files, and dump and check on any two
// record files, through an in-memory file seam that may fail one call.
// Rejected input writes nothing and a failed call leaves every file as it was;
// what build accepts, dump gives back, and what dump accepts and check calls
// valid, build gives back byte for byte, in place without --keep-names;
// --dry-run ends as build would and writes nothing. No message holds a control
// character, whatever the files do.

#include "datatool/build.h"
#include "datatool/check.h"
#include "datatool/csvbuild.h"
#include "datatool/datfiles.h"
#include "datatool/dump.h"
#include "datatool/verdict.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/memoryfilesystem.h"
#include "services/runtimeerror.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <QBuffer>

using namespace vellacort;
using namespace vellacort::datatool;
using namespace vellacort::fuzz;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_csvbuild: %s\n", what);
    std::abort();
}

void expect(bool condition, const char *what)
{
    if (!condition) fail(what);
}

// Whether what a command wrote holds a control character other than the line
// end: C0, DEL or C1, as UTF-8.
bool holdsControl(const QByteArray &written)
{
    for (qsizetype i = 0; i < written.size(); ++i) {
        const auto byte = static_cast<unsigned char>(written[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < written.size() &&
            static_cast<unsigned char>(written[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(written[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

void expectSafe(const QBuffer &output, const QBuffer &errors)
{
    expect(!holdsControl(output.data()) && !holdsControl(errors.data()),
           "a message holds a control character");
}

int run(MemoryFileSystem &files, bool dump, bool keepNames, bool dryRun = false)
{
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    const Folder folder{files, QString()};
    const int status = dump ? dumpCommand(folder, folder, false, output, errors)
                            : buildCommand(folder, folder, output, errors, {keepNames, dryRun});
    // A build that succeeds may still pass check's warnings on.
    const QList<QByteArray> said = errors.data().split('\n');
    const bool onlyWarnings = std::all_of(said.begin(), said.end(), [](const QByteArray &line) {
        return line.isEmpty() || line.contains(": warning: ");
    });
    expect(status == ExitSuccess ? onlyWarnings : !errors.data().isEmpty(),
           "problems are said exactly when a command fails");
    expect(files.openCount() == 0, "a file is left open");
    expectSafe(output, errors);
    return status;
}

// The errors check finds in two record files.
int checkErrors(const QByteArray &terrainDatBytes, const QByteArray &specialDatBytes)
{
    return judge({NamedBytes{QStringLiteral("Terrain.dat"), terrainDatBytes},
                  NamedBytes{QStringLiteral("Special.dat"), specialDatBytes},
                  {}})
        .errors;
}

void runCheck(MemoryFileSystem &files)
{
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    const int status = checkCommand({files, QString()}, output, errors);
    expect(status == ExitSuccess || status == ExitBadData, "check ends in another status");
    expect(files.openCount() == 0, "a file is left open");
    expectSafe(output, errors);
}

bool sameRecords(const DataTables &built, const DataTables &accepted)
{
    if (built.terrains.size() != accepted.terrains.size() ||
        built.specials.size() != accepted.specials.size())
        return false;
    for (qsizetype i = 0; i < built.terrains.size(); ++i) {
        TerrainRecord padded = accepted.terrains[i];
        padded.Name = paddedName(padded.Name);
        if (!(built.terrains[i] == padded)) return false;
    }
    for (qsizetype i = 0; i < built.specials.size(); ++i) {
        SpecialRecord padded = accepted.specials[i];
        padded.Name = paddedName(padded.Name);
        if (!(built.specials[i] == padded)) return false;
    }
    return true;
}

// Returns how often the build called each operation of the seam.
std::map<FileOp, int> fuzzBuild(const QByteArray &terrainCsvBytes,
                                const QByteArray &specialCsvBytes, bool oldFiles, bool keepNames,
                                std::optional<MemoryFileSystem::Fault> fault)
{
    MemoryFileSystem files;
    files.setFile(kTerrainCsv, terrainCsvBytes);
    files.setFile(kSpecialCsv, specialCsvBytes);
    if (oldFiles) {
        files.setFile(QStringLiteral("Terrain.dat"), "old terrain");
        files.setFile(QStringLiteral("special.DAT"), "old special");
    }
    const auto before = files.files();
    QList<Problem> problems;
    const DataTables accepted =
        parseCsvFiles({kTerrainCsv, terrainCsvBytes}, {kSpecialCsv, specialCsvBytes}, problems,
                      {keepNames, {}, {}});
    if (problems.isEmpty() && !keepNames) {
        QList<Problem> kept;
        const DataTables keptTables = parseCsvFiles(
            {kTerrainCsv, terrainCsvBytes}, {kSpecialCsv, specialCsvBytes}, kept, {true, {}, {}});
        expect(kept.isEmpty() && keptTables.terrains == accepted.terrains &&
                   keptTables.specials == accepted.specials,
               "--keep-names changes what is accepted without it");
    }
    // What check calls an error in the records is refused too.
    const bool refused = !problems.isEmpty() ||
                         checkErrors(terrainDat(accepted.terrains), specialDat(accepted.specials));
    // --dry-run ends as the build would, and writes nothing.
    if (!fault) {
        expect(run(files, false, keepNames, true) == (refused ? ExitBadData : ExitSuccess),
               "build --dry-run ends otherwise than build");
        expect(files.files() == before, "build --dry-run changed a file");
    }
    files.failAt(fault);
    const int status = run(files, false, keepNames);
    if (status != ExitSuccess) {
        expect(refused || files.faultHit(), "build failed on good input");
        expect(files.files() == before, "a failed build changed a file");
        return files.callCounts();
    }
    expect(!refused, "build wrote input with problems");
    expect(!files.faultHit(), "build succeeded through a failing call");

    auto after = files.files();
    const auto take = [&](const QString &name) {
        const auto it = after.find(name);
        expect(it != after.end(), "a built file is missing");
        const QByteArray bytes = it->second;
        after.erase(it);
        return bytes;
    };
    // An old file is replaced under its own name.
    const QByteArray terrainDatBytes = take(QStringLiteral("Terrain.dat"));
    const QByteArray specialDatBytes =
        take(oldFiles ? QStringLiteral("special.DAT") : QStringLiteral("Special.dat"));
    auto untouched = before;
    untouched.erase(QStringLiteral("Terrain.dat"));
    untouched.erase(QStringLiteral("special.DAT"));
    expect(after == untouched, "build left another file behind");
    expect(terrainDatBytes == terrainDat(accepted.terrains) &&
               specialDatBytes == specialDat(accepted.specials),
           "build wrote other bytes than the records it accepted");

    // dump of what was built gives the accepted records back.
    QList<Problem> dumpProblems;
    const DataTables dumped =
        decodeDatFiles({QStringLiteral("Terrain.dat"), terrainDatBytes},
                       {QStringLiteral("Special.dat"), specialDatBytes}, dumpProblems);
    expect(dumpProblems.isEmpty(), "dump refuses what build wrote");
    expect(sameRecords(dumped, accepted), "dump after build changes a record");
    return files.callCounts();
}

void fuzzDump(const QByteArray &terrainDatBytes, const QByteArray &specialDatBytes)
{
    MemoryFileSystem files;
    files.setFile(QStringLiteral("Terrain.dat"), terrainDatBytes);
    files.setFile(QStringLiteral("Special.dat"), specialDatBytes);
    QList<Problem> problems;
    decodeDatFiles({QStringLiteral("Terrain.dat"), terrainDatBytes},
                   {QStringLiteral("Special.dat"), specialDatBytes}, problems);
    const auto before = files.files();
    runCheck(files);
    expect(files.files() == before, "check changed a file");
    const int status = run(files, true, false);
    expect((status == ExitSuccess) == problems.isEmpty(), "dump and its check disagree");
    if (status != ExitSuccess) {
        expect(files.files() == before, "a refused dump wrote a file");
        return;
    }
    // In place, every name is the record files' own: none is taken for
    // double-encoded, and nothing changes.
    const bool valid = checkErrors(terrainDatBytes, specialDatBytes) == 0;
    expect((run(files, false, false) == ExitSuccess) == valid,
           "build in place and check disagree on what dump wrote");
    expect(files.file(QStringLiteral("Terrain.dat")) == terrainDatBytes &&
               files.file(QStringLiteral("Special.dat")) == specialDatBytes,
           "build in place of dump's output changes a byte");
    // Only the CSV files are left: build must give the record files back,
    // names that merely look double-encoded kept, unless check finds an
    // error in them.
    files.remove(QStringLiteral("Terrain.dat"));
    files.remove(QStringLiteral("Special.dat"));
    expect((run(files, false, true) == ExitSuccess) == valid,
           "build and check disagree on what dump wrote");
    if (!valid) return;
    expect(files.file(QStringLiteral("Terrain.dat")) == terrainDatBytes &&
               files.file(QStringLiteral("Special.dat")) == specialDatBytes,
           "build of dump's output changes a byte");
}

} // namespace

// Mode byte: 1 check and dump instead of build, 2 old record files present, 4 then
// every call of the build failing in turn, one build each (then a byte that
// picks the error), 8 build with --keep-names; then the first file's length
// (uint16), the first file and the second.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr std::int16_t kErrors[] = {ErrDeviceIO, ErrPathFileAccess, ErrPermissionDenied,
                                               ErrFileNotFound};
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    const std::int16_t error = kErrors[(mode & 4 ? in.byte() : 0) % 4];
    const QByteArray first = in.take(in.uint16());
    const QByteArray second = in.rest();
    if (mode & 1) {
        fuzzDump(first, second);
        return 0;
    }
    const bool keepNames = mode & 8;
    const std::map<FileOp, int> calls = fuzzBuild(first, second, mode & 2, keepNames, std::nullopt);
    if (mode & 4)
        for (const auto &[op, count] : calls)
            for (int nth = 1; nth <= count; ++nth)
                fuzzBuild(first, second, mode & 2, keepNames,
                          MemoryFileSystem::Fault{op, nth, error});
    return 0;
}
