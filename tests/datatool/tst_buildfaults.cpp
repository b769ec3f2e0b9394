// build through a file seam that fails one call at a time: every read, write,
// flush and rename of a real build in turn, and a signal at each of them.
#include "datatool/build.h"
#include "services/runtimeerror.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/faultyfilesystem.h"

#include <csignal>
#include <map>
#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellacort;
using namespace vellacort::datatool;
using namespace vellacort::test;

class tst_buildfaults : public QObject {
    Q_OBJECT
private slots:
    void everyFaultChangesNothing_data();
    void everyFaultChangesNothing();
    void everySignalLeavesOldOrNew_data();
    void everySignalLeavesOldOrNew();
    void leftoversOfAKilledBuildGo();
};

// Eleven terrains: the window lists that many.
static const QByteArray kTerrainCsv = [] {
    QByteArray text = "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,"
                      "SecondSpecial\nOcean,1,0,2,0,0,0,1,0\n";
    for (int n = 2; n <= 11; ++n)
        text += "T" + QByteArray::number(n) + ",1,1,1,0,0,0,1,0\n";
    return text;
}();
static const QByteArray kSpecialCsv = "Name,Food,Shields,Trade\nFish,2,0,0\n";

struct Outcome {
    int exitCode;
    QString errors;
};

// Runs the build inside this process, with one folder as both source and target, so that each file
// call goes through `files`. The two buffers stand in for standard output and standard error.
static Outcome build(FileSystem &files)
{
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    const Folder folder{files, QString()};
    const int exitCode = buildCommand(folder, folder, output, errors);
    return {exitCode, QString::fromUtf8(errors.data())};
}

// What a folder holds, a line per entry, its subfolders' too, hidden ones
// included: a link as its target, a file as its mode and bytes.
static QStringList snapshot(const QString &dir, const QString &under = QString())
{
    QStringList lines;
    const QDir folder(under.isEmpty() ? dir : dir + u'/' + under);
    const QString prefix = under.isEmpty() ? QString() : under + u'/';
    for (const QFileInfo &entry : folder.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = prefix + entry.fileName();
        if (entry.isSymLink()) {
            lines << name + " -> " + QFile::symLinkTarget(entry.filePath());
        } else if (entry.isDir()) {
            lines << snapshot(dir, name);
        } else {
            struct stat st{};
            ::lstat(QFile::encodeName(entry.filePath()).constData(), &st);
            lines << QStringLiteral("%1 %2 %3")
                         .arg(name)
                         .arg(st.st_mode & 07777, 4, 8, QChar(u'0'))
                         .arg(QString::fromLatin1(readFile(entry.filePath()).toHex()));
        }
    }
    return lines;
}

// The folder a build runs in: the CSV files, and old record files as plain
// files with modes of their own, as links, or not at all.
class Workshop {
public:
    explicit Workshop(const QString &layout) : m_layout(layout) {}

    QString path() const { return m_dir.path(); }

    void lay() const
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        writeFile(m_dir.filePath("terrain.csv"), kTerrainCsv);
        writeFile(m_dir.filePath("special.csv"), kSpecialCsv);
        if (m_layout == "files") {
            place("Terrain.dat", "old terrain", 0640);
            place("Special.dat", "old special", 0600);
        } else if (m_layout == "links") {
            QDir(m_dir.path()).mkdir("store");
            place("store/Terrain.dat", "old terrain", 0640);
            place("store/Special.dat", "old special", 0600);
            // One relative and one absolute, as users make them.
            QFile::link("store/Terrain.dat", m_dir.filePath("Terrain.dat"));
            QFile::link(m_dir.filePath("store/Special.dat"), m_dir.filePath("Special.dat"));
        }
    }

private:
    void place(const QString &name, const QByteArray &bytes, mode_t mode) const
    {
        writeFile(m_dir.filePath(name), bytes);
        ::chmod(QFile::encodeName(m_dir.filePath(name)).constData(), mode);
    }

    QString m_layout;
    QTemporaryDir m_dir;
};

static void addLayouts()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("replacing Terrain.dat and Special.dat") << "files";
    QTest::newRow("replacing the files that links lead to") << "links";
    QTest::newRow("into a folder without them") << "none";
}

static FileOp opNamed(const QString &name)
{
    FileOp op = FileOp::Find;
    while (opName(op) != name)
        op = FileOp(int(op) + 1);
    return op;
}

// Each call of a build that succeeds, as a fault at that call: "op:file",
// the nth such call.
static QList<FaultyFileSystem::Fault> callsOfABuild(const Workshop &shop)
{
    shop.lay();
    DiskFileSystem disk(shop.path());
    FaultyFileSystem walk(disk);
    if (build(walk).exitCode != 0) qFatal("the build to walk failed");
    std::map<QString, int> seen;
    QList<FaultyFileSystem::Fault> faults;
    for (const QString &call : walk.calls)
        faults << FaultyFileSystem::Fault{opNamed(call.section(u':', 0, 0)), call.section(u':', 1),
                                          ++seen[call]};
    return faults;
}

static QString describe(const FaultyFileSystem::Fault &fault)
{
    return QStringLiteral("%1:%2 #%3").arg(opName(fault.op), fault.file).arg(fault.nth);
}

void tst_buildfaults::everyFaultChangesNothing_data()
{
    addLayouts();
}

void tst_buildfaults::everyFaultChangesNothing()
{
    QFETCH(QString, layout);
    const Workshop shop(layout);
    shop.lay();
    const QStringList before = snapshot(shop.path());

    // A build that succeeds gives the old files their new bytes, and leaves
    // links links and modes as they were.
    DiskFileSystem disk(shop.path());
    FaultyFileSystem walk(disk);
    QCOMPARE(build(walk).exitCode, 0);
    for (const char *kind : {"write:", "flush:", "rename:"})
        QCOMPARE(walk.calls.filter(kind).size(), 2);
    const QString terrain = layout == "links" ? "store/Terrain.dat" : "Terrain.dat";
    QVERIFY(readFile(shop.path() + u'/' + terrain).startsWith("Ocean     "));
    if (layout != "none") {
        // The same links, and the same names with the same modes.
        const auto shape = [](const QString &line) {
            return line.contains(" -> ") ? line : line.section(u' ', 0, 1);
        };
        const QStringList after = snapshot(shop.path());
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(shape(after[i]), shape(before[i]));
    }

    for (FaultyFileSystem::Fault fault : callsOfABuild(shop)) {
        for (const std::int16_t error : {ErrDeviceIO, ErrPermissionDenied}) {
            shop.lay();
            FaultyFileSystem faulty(disk);
            fault.error = error;
            faulty.failAt(fault);
            const Outcome outcome = build(faulty);
            const QString where = describe(fault) + ": " + outcome.errors;
            QVERIFY2(faulty.faultHit(), qPrintable(where));
            QVERIFY2(outcome.exitCode == 1, qPrintable(where));
            QVERIFY2(outcome.errors.contains(errorDescription(error) + " while "),
                     qPrintable(where));
            QVERIFY2(outcome.errors.contains("; no file was changed") ||
                         outcome.errors.contains(", so no file was written"),
                     qPrintable(where));
            QCOMPARE(snapshot(shop.path()), before);
        }
    }
}

// Runs the build in a child process of the test's, as the tool runs: the
// signals at their default action. Returns its wait status.
static int buildInAChild(const QString &dir, const FaultyFileSystem::Fault &fault)
{
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
        DiskFileSystem disk(dir);
        FaultyFileSystem faulty(disk);
        faulty.failAt(fault);
        const Outcome outcome = build(faulty);
        ::_exit(faulty.faultHit() ? 100 + outcome.exitCode : 99);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) qFatal("no child to build in");
    return status;
}

void tst_buildfaults::everySignalLeavesOldOrNew_data()
{
    addLayouts();
}

// A build stopped by SIGINT, SIGTERM or SIGHUP at any call ends by that
// signal and leaves no temporary file: before its first new name every file
// is as it was, and from there on the names are all given first.
void tst_buildfaults::everySignalLeavesOldOrNew()
{
    QFETCH(QString, layout);
    const Workshop shop(layout);
    const QList<FaultyFileSystem::Fault> calls = callsOfABuild(shop);
    const QStringList after = snapshot(shop.path());
    shop.lay();
    const QStringList before = snapshot(shop.path());
    QVERIFY(after != before);

    bool renaming = false;
    for (FaultyFileSystem::Fault fault : calls) {
        renaming = renaming || fault.op == FileOp::Rename;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            shop.lay();
            fault.signal = signal;
            const int status = buildInAChild(shop.path(), fault);
            const QString where =
                QStringLiteral("signal %1 at %2").arg(signal).arg(describe(fault));
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal,
                     qPrintable(where + QStringLiteral(": wait status %1").arg(status)));
            QVERIFY2(snapshot(shop.path()) == (renaming ? after : before),
                     qPrintable(where + ": " + snapshot(shop.path()).join(" | ")));
        }
    }
}

// A build killed outright leaves its temporary files; the next build
// removes them and succeeds.
void tst_buildfaults::leftoversOfAKilledBuildGo()
{
    const Workshop shop("files");
    shop.lay();
    const FaultyFileSystem::Fault atSecondWrite{FileOp::Write, ".special.dat.", 1, 0, SIGKILL};
    const int status = buildInAChild(shop.path(), atSecondWrite);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QStringList left =
        filesIn(shop.path()).filter(QRegularExpression("^\\.(Terrain|Special)"));
    QCOMPARE(left.size(), 2);

    DiskFileSystem disk(shop.path());
    QCOMPARE(build(disk).exitCode, 0);
    QCOMPARE(filesIn(shop.path()),
             (QStringList{"Special.dat", "Terrain.dat", "special.csv", "terrain.csv"}));
}

QTEST_GUILESS_MAIN(tst_buildfaults)
#include "tst_buildfaults.moc"
