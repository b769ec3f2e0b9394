// The data tool where the folder is at fault rather than the data: a FIFO or
// a device under a file's name, a disk that fills up. Each is named as what
// it is, and nothing in the folder changes.
#include "datatool/build.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/faultyfilesystem.h"

#include <cerrno>
#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace vellacort;
using namespace vellacort::datatool;
using namespace vellacort::test;

class tst_folderfaults : public QObject {
    Q_OBJECT
private slots:
    void notAnOrdinaryFile_data();
    void notAnOrdinaryFile();
    void fullDisk_data();
    void fullDisk();
};

// Every entry of the folder, FIFOs and hidden files too.
static QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void tst_folderfaults::notAnOrdinaryFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name"); // what is not an ordinary file
    QTest::addColumn<QString>("kind"); // "fifo", or the device a link leads to
    QTest::addColumn<QStringList>("errors");
    const QString unwritten = QStringLiteral("vellacort-data: 1 problem, so no file was written");
    // A FIFO with no writer would hold a reader for ever, and /dev/zero never ends.
    // build reads the record files it replaces, to say what changes.
    QTest::newRow("build, terrain.csv a FIFO")
        << QStringList{"build"} << "terrain.csv"
        << "fifo" << QStringList{"terrain.csv: not an ordinary file while reading it", unwritten};
    QTest::newRow("build, special.csv a link to a device")
        << QStringList{"build"} << "special.csv"
        << "/dev/zero"
        << QStringList{"special.csv: not an ordinary file while reading it", unwritten};
    QTest::newRow("build, Terrain.dat a FIFO")
        << QStringList{"build"} << "Terrain.dat"
        << "fifo" << QStringList{"Terrain.dat: not an ordinary file while reading it", unwritten};
    QTest::newRow("build, Special.dat a link to a device")
        << QStringList{"build"} << "Special.dat"
        << "/dev/null"
        << QStringList{"Special.dat: not an ordinary file while reading it", unwritten};
    QTest::newRow("check, Terrain.dat a link to a device")
        << QStringList{"check"} << "Terrain.dat"
        << "/dev/zero" << QStringList{"Terrain.dat: error: not an ordinary file while reading it"};
    QTest::newRow("dump, Special.dat a FIFO")
        << QStringList{"dump", "--force"} << "Special.dat"
        << "fifo" << QStringList{"Special.dat: not an ordinary file while reading it", unwritten};
    QTest::newRow("dump, terrain.csv a link to a device")
        << QStringList{"dump", "--force"} << "terrain.csv"
        << "/dev/null"
        << QStringList{
               "terrain.csv: not an ordinary file while looking for it; no file was changed"};
    QTest::newRow("table, Terrain.dat a FIFO")
        << QStringList{"table"} << "Terrain.dat"
        << "fifo" << QStringList{"Terrain.dat: not an ordinary file while reading it"};
}

void tst_folderfaults::notAnOrdinaryFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, errors);
    QTemporaryDir dir;
    const QString share = QStringLiteral(VELLACORT_SHARE);
    for (const char *file : {"terrain.csv", "special.csv"})
        writeFile(dir.filePath(file), readFile(share + u'/' + file));
    QCOMPARE(runTool({"build"}, dir.path()).exitCode, 0);
    const QStringList before = entriesOf(dir.path());
    const QString path = dir.filePath(name);
    QVERIFY(QFile::remove(path));
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(kind, path));

    const ToolRun run = runTool(arguments, dir.path());
    QCOMPARE(run.errLines, errors);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(entriesOf(dir.path()), before);
    struct stat st{};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
}

void tst_folderfaults::fullDisk_data()
{
    QTest::addColumn<int>("nthWrite");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("full with Terrain.dat")
        << 1 << int(ENOSPC)
        << "Terrain.dat: no space left on the device while writing it; no file was changed";
    QTest::newRow("full with Special.dat")
        << 2 << int(ENOSPC)
        << "Special.dat: no space left on the device while writing it; no file was changed";
    QTest::newRow("over quota") << 1 << int(EDQUOT)
                                << "Terrain.dat: disk quota exceeded while writing it; no file "
                                   "was changed";
    QTest::newRow("any other failure keeps its number's words")
        << 2 << int(EIO) << "Special.dat: Device I/O error while writing it; no file was changed";
}

// The disk fills up under the build's writes: the system call fails as a
// full disk makes it fail.
void tst_folderfaults::fullDisk()
{
    QFETCH(int, nthWrite);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString share = QStringLiteral(VELLACORT_SHARE);
    for (const char *file : {"terrain.csv", "special.csv"})
        writeFile(dir.filePath(file), readFile(share + u'/' + file));
    writeFile(dir.filePath("Terrain.dat"), "old terrain");
    writeFile(dir.filePath("Special.dat"), "old special");
    const QStringList before = filesIn(dir.path());
    const QByteArray oldTerrain = readFile(dir.filePath("Terrain.dat"));

    FaultySystemCalls calls;
    calls.failAt({FaultySystemCalls::Call::Write, nthWrite, error});
    DiskFileSystem disk(dir.path(), calls);
    const Folder folder{disk, QString()};
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    QCOMPARE(buildCommand(folder, folder, output, errors), int(ExitBadData));
    QCOMPARE(QString::fromUtf8(errors.data()), message + u'\n');
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), oldTerrain);
}

QTEST_GUILESS_MAIN(tst_folderfaults)
#include "tst_folderfaults.moc"
