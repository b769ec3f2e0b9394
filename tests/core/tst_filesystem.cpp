#include "services/filesystem.h"
#include "services/runtimeerror.h"
#include "services/temporaryfiles.h"
#include "tests/support/faultyfilesystem.h"

#include <cerrno>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellacort;
using namespace vellacort::test;

using Call = FaultySystemCalls::Call;
// Lets a Call be stored in a column of a test table and fetched again. The macro must stand
// outside any namespace, so it takes the full name.
Q_DECLARE_METATYPE(vellacort::test::FaultySystemCalls::Call)

class tst_filesystem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileExists_data();
    void fileExists();
    void findPrefersExactCase_data();
    void findPrefersExactCase();
    void openPrefersExactCase();
    void openErrors_data();
    void openErrors();
    void readPastEndIsShort();
    void appendCreatesAndAppends();
    void replaceThroughTemporaryFile();
    void newFileModes_data();
    void newFileModes();
    void replacementKeepsModeAndLink_data();
    void replacementKeepsModeAndLink();
    void temporaryFilesDoNotOutliveTheirMaker();
    void leftoversOfEndedRunsAreRemoved();
    void temporaryFileFaults();
    void badFileNumber();
    void systemErrorNumbers_data();
    void systemErrorNumbers();
    void readLoop_data();
    void readLoop();
    void writeLoop_data();
    void writeLoop();
    void interruptedCloseIsNotRepeated();

private:
    void touch(const QString &name, const QByteArray &content = "x");
    // Replacing or destroying the object deletes the folder with all its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_filesystem::init()
{
    // Qt Test runs init before each test function and again before each row of a table, so a file
    // left by one row cannot change the result of the next.
    m_dir = std::make_unique<QTemporaryDir>();
}

static QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or empties an existing one first. The content is on disk when this returns,
// because the local QFile closes as it goes out of scope. A failed check leaves only this helper,
// not the test that called it.
void tst_filesystem::touch(const QString &name, const QByteArray &content)
{
    QFile f(m_dir->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void tst_filesystem::fileExists_data()
{
    QTest::addColumn<QString>("onDisk"); // what is created
    QTest::addColumn<QString>("kind");   // file, dir, link to nothing
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("exact") << "terrain.dat"
                           << "file"
                           << "terrain.dat" << true;
    QTest::newRow("other case") << "Terrain.DAT"
                                << "file"
                                << "terrain.dat" << true;
    QTest::newRow("absent") << "special.dat"
                            << "file"
                            << "terrain.dat" << false;
    QTest::newRow("directory") << "Terrain.dat"
                               << "dir"
                               << "terrain.dat" << false;
    QTest::newRow("hidden") << ".terrain.dat"
                            << "file"
                            << ".terrain.dat" << false;
    QTest::newRow("dangling link") << "Terrain.dat"
                                   << "dangling"
                                   << "terrain.dat" << false;
    QTest::newRow("link to file") << "Terrain.dat"
                                  << "link"
                                  << "terrain.dat" << true;
    QTest::newRow("fifo") << "Terrain.dat"
                          << "fifo"
                          << "terrain.dat" << false;
    QTest::newRow("link to a device") << "Terrain.dat"
                                      << "device"
                                      << "terrain.dat" << false;
    QTest::newRow("empty name") << "terrain.dat"
                                << "file"
                                << "" << false;
}

void tst_filesystem::fileExists()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, kind);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    const QString path = m_dir->filePath(onDisk);
    if (kind == "file") touch(onDisk);
    if (kind == "dir") QVERIFY(QDir().mkdir(path));
    if (kind == "dangling") QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
    if (kind == "link") {
        touch("real");
        QVERIFY(QFile::link(m_dir->filePath("real"), path));
    }
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    if (kind == "device") QVERIFY(QFile::link("/dev/null", path));
    DiskFileSystem files(m_dir->path());
    QCOMPARE(FileExists(files, asked), exists);
}

// Of names that differ only in letter case the one asked for wins, wherever
// it sorts among the others.
void tst_filesystem::findPrefersExactCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("found"); // what may be found
    const QStringList all = {"TERRAIN.DAT", "Terrain.dat", "terrain.dat"};
    for (const QString &name : all)
        QTest::newRow(qPrintable(name)) << name << QStringList{name};
    QTest::newRow("none exact") << "terrain.DAT" << all;
    QTest::newRow("the exact name a FIFO's") << "TERRAIN.dat" << all;
}

void tst_filesystem::findPrefersExactCase()
{
    QFETCH(QString, asked);
    QFETCH(QStringList, found);
    for (const char *name : {"TERRAIN.DAT", "Terrain.dat", "terrain.dat"})
        touch(name);
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("TERRAIN.dat")).constData(), 0644), 0);
    DiskFileSystem files(m_dir->path());
    const QString name = files.find(asked);
    QVERIFY2(found.contains(name), qPrintable(name));
}

// Three names that differ only in case must be able to stand side by side, so this test needs a
// case-sensitive disk.
void tst_filesystem::openPrefersExactCase()
{
    touch("terrain.dat", "lower");
    touch("Terrain.dat", "exact");
    touch("TERRAIN.DAT", "upper");
    DiskFileSystem files(m_dir->path());
    int f = files.open("Terrain.dat", OpenMode::Read);
    QCOMPARE(files.read(f, 0, 5), QByteArray("exact"));
    files.close(f);
    // With the exact name gone, one of the other spellings has to be opened.
    QVERIFY(QFile::remove(m_dir->filePath("Terrain.dat")));
    f = files.open("Terrain.dat", OpenMode::Read);
    const QByteArray other = files.read(f, 0, 5);
    // Either remaining file is accepted; which of the two is chosen is not fixed, and callers must
    // not count on it.
    QVERIFY2(other == "lower" || other == "upper", other.constData());
    files.close(f);
}

void tst_filesystem::openErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause"); // the data tool's words; empty: the description
    const QString notOrdinary = QStringLiteral("not an ordinary file");
    QTest::newRow("missing") << ""
                             << "Terrain.dat" << int(OpenMode::Read) << int(ErrFileNotFound)
                             << QString();
    QTest::newRow("directory") << "dir"
                               << "Terrain.dat" << int(OpenMode::Read) << int(ErrPathFileAccess)
                               << notOrdinary;
    QTest::newRow("directory for append")
        << "dir"
        << "Terrain.dat" << int(OpenMode::Append) << int(ErrPathFileAccess) << notOrdinary;
    QTest::newRow("dangling link")
        << "dangling"
        << "Terrain.dat" << int(OpenMode::Read) << int(ErrFileNotFound) << QString();
    QTest::newRow("fifo") << "fifo"
                          << "Terrain.dat" << int(OpenMode::Read) << int(ErrPathFileAccess)
                          << notOrdinary;
    QTest::newRow("fifo for append")
        << "fifo"
        << "Terrain.dat" << int(OpenMode::Append) << int(ErrPathFileAccess) << notOrdinary;
    QTest::newRow("link to a device")
        << "device"
        << "Terrain.dat" << int(OpenMode::Read) << int(ErrPathFileAccess) << notOrdinary;
    QTest::newRow("path in name") << ""
                                  << "../Terrain.dat" << int(OpenMode::Read)
                                  << int(ErrBadFileNameOrNumber) << QString();
}

void tst_filesystem::openErrors()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(int, error);
    QFETCH(QString, cause);
    const QString path = m_dir->filePath("Terrain.dat");
    if (setup == "dir") QVERIFY(QDir().mkdir(path));
    if (setup == "dangling") QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
    if (setup == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    if (setup == "device") QVERIFY(QFile::link("/dev/null", path));
    DiskFileSystem files(m_dir->path());
    try {
        files.open(name, static_cast<OpenMode>(mode));
        QFAIL("open succeeded");
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), error);
        QCOMPARE(e.description(), errorDescription(error));
        QCOMPARE(e.cause(), cause.isEmpty() ? errorDescription(error) : cause);
    }
    // The search sees the same: nothing ordinary has the name.
    if (setup == "fifo" || setup == "device") {
        try {
            files.find("terrain.DAT");
            QFAIL("found a file that is not ordinary");
        } catch (const RuntimeError &e) {
            QCOMPARE(int(e.number()), error);
            QCOMPARE(e.cause(), cause);
        }
    }
}

// The end of the file shows as a short or empty result and not as an error, so a caller that needs
// a full record must check the size. Of "12345", ten bytes from offset 3 give "45", and offset 50
// gives nothing.
void tst_filesystem::readPastEndIsShort()
{
    touch("a", "12345");
    DiskFileSystem files(m_dir->path());
    const int f = files.open("a", OpenMode::Read);
    QCOMPARE(files.length(f), 5);
    QCOMPARE(files.read(f, 3, 10), QByteArray("45"));
    QCOMPARE(files.read(f, 50, 10), QByteArray());
    files.close(f);
}

void tst_filesystem::appendCreatesAndAppends()
{
    DiskFileSystem files(m_dir->path());
    // The first round creates the file and the second opens it again and goes on at its end. The
    // line ends are written just as given.
    for (const char *chunk : {"one\r\n", "two\r\n"}) {
        const int f = files.open("Error.Log", OpenMode::Append);
        files.write(f, QByteArray(chunk));
        files.close(f);
    }
    QFile log(m_dir->filePath("Error.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("one\r\ntwo\r\n"));
}

void tst_filesystem::replaceThroughTemporaryFile()
{
    touch("Terrain.dat", "old");
    DiskFileSystem files(m_dir->path());
    QString first, second;
    const int f = files.createTemporary(".Terrain.dat.", first);
    files.close(files.createTemporary(".Terrain.dat.", second));
    QVERIFY(first.startsWith(".Terrain.dat.") && second.startsWith(".Terrain.dat."));
    QVERIFY(first != second);
    files.write(f, QByteArray("new"));
    files.flush(f);
    files.close(f);
    // Hidden from the window's search until it takes the name.
    QVERIFY(!FileExists(files, first));
    files.rename(first, "Terrain.dat");
    files.remove(second);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Terrain.dat"});
    QFile replaced(m_dir->filePath("Terrain.dat"));
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QCOMPARE(replaced.readAll(), QByteArray("new"));
    // Made as any new file: the umask decides, not a private mode.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(replaced.fileName()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), int(0666 & ~mask));
}

static int modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A new file is made as any program makes one, the umask taking away from
// rw-r--r-- for the log and rw-rw-rw- for a file that replaces another, and
// a new temporary file starts empty.
void tst_filesystem::newFileModes_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("no umask") << 0;
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
}

void tst_filesystem::newFileModes()
{
    QFETCH(int, umask);
    const mode_t before = ::umask(mode_t(umask));
    DiskFileSystem files(m_dir->path());
    const int log = files.open("Error.Log", OpenMode::Append);
    QString name;
    const int temporary = files.createTemporary(".Terrain.dat.", name);
    ::umask(before);
    QCOMPARE(files.length(log), 0);
    QCOMPARE(files.length(temporary), 0);
    files.write(temporary, "new");
    QCOMPARE(files.length(temporary), 0); // taken when it was made
    files.close(log);
    files.close(temporary);
    QCOMPARE(modeOf(m_dir->filePath("Error.Log")), 0644 & ~umask);
    QCOMPARE(modeOf(m_dir->filePath(name)), 0666 & ~umask);
}

// What replaces a file takes its permissions, and through a symbolic link
// replaces the file it leads to: the link stays, pointing where it did. Each
// folder whose entries changed is synced once, and its descriptor closed.
void tst_filesystem::replacementKeepsModeAndLink_data()
{
    QTest::addColumn<QString>("link"); // what Terrain.dat is a link to; empty: no link
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("folder"); // where the file system works; empty: the test's
    QTest::addColumn<int>("synced");     // folders synced
    QTest::newRow("read-only for the others") << QString() << 0600 << QString() << 1;
    QTest::newRow("read-only for all") << QString() << 0444 << QString() << 1;
    QTest::newRow("group-writable") << QString() << 0664 << QString() << 1;
    QTest::newRow("a link in the folder") << "real.dat" << 0640 << QString() << 1;
    QTest::newRow("a link to another folder") << "store/real.dat" << 0600 << QString() << 2;
    QTest::newRow("a link to a link") << "second" << 0640 << QString() << 2;
    // Its real folder is the same one: no second sync.
    QTest::newRow("the folder reached through a link") << QString() << 0640 << "via" << 1;
}

void tst_filesystem::replacementKeepsModeAndLink()
{
    QFETCH(QString, link);
    QFETCH(int, mode);
    QFETCH(QString, folder);
    QFETCH(int, synced);
    QVERIFY(QDir(m_dir->path()).mkdir("store"));
    QVERIFY(QFile::link("store", m_dir->filePath("via")));
    const QString at = folder.isEmpty() ? QString() : folder + u'/';
    const QString target = link == "second" ? QStringLiteral("store/real.dat") : link;
    const QString real =
        m_dir->filePath(at + (link.isEmpty() ? QStringLiteral("Terrain.dat") : target));
    touch(at + (link.isEmpty() ? QStringLiteral("Terrain.dat") : target), "old");
    if (link == "second") QVERIFY(QFile::link(target, m_dir->filePath("second")));
    if (!link.isEmpty()) QVERIFY(QFile::link(link, m_dir->filePath("Terrain.dat")));
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode_t(mode)), 0);

    // The test's folder by its real path, so that only the rows' own links
    // lead elsewhere.
    const QString dir = QFileInfo(m_dir->path()).canonicalFilePath() +
                        (folder.isEmpty() ? QString() : u'/' + folder);
    FaultySystemCalls system;
    DiskFileSystem files(dir, system);
    QString name;
    const int f = files.createTemporary(".Terrain.dat.", name);
    files.write(f, "new");
    files.flush(f);
    files.close(f);
    system.calls.clear();
    files.rename(name, "Terrain.dat");

    QStringList syncs;
    for (int i = 0; i < synced; ++i)
        syncs << "open" << "close";
    QCOMPARE(system.calls, syncs);
    QCOMPARE(readFile(real), QByteArray("new"));
    QCOMPARE(modeOf(real), mode);
    QCOMPARE(QFileInfo(m_dir->filePath(at + "Terrain.dat")).symLinkTarget(),
             link.isEmpty() ? QString() : QFileInfo(m_dir->filePath(link)).absoluteFilePath());
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".Terrain"), QStringList());
}

// A temporary file that was neither renamed nor removed goes with the file
// system that made it; until then a signal would remove it.
void tst_filesystem::temporaryFilesDoNotOutliveTheirMaker()
{
    QString kept, renamed;
    QByteArray keptPath, renamedPath;
    {
        DiskFileSystem files(m_dir->path());
        files.close(files.createTemporary(".Terrain.dat.", kept));
        files.close(files.createTemporary(".Special.dat.", renamed));
        keptPath = QFile::encodeName(QDir(m_dir->path()).absoluteFilePath(kept));
        renamedPath = QFile::encodeName(QDir(m_dir->path()).absoluteFilePath(renamed));
        QVERIFY(temporaryfiles::isNoted(keptPath));
        QVERIFY(temporaryfiles::isNoted(renamedPath));
        files.rename(renamed, "Special.dat");
        QVERIFY(!temporaryfiles::isNoted(renamedPath));
        QVERIFY(QFile::exists(m_dir->filePath(kept)));
    }
    QVERIFY(!temporaryfiles::isNoted(keptPath));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Special.dat"});
}

// A temporary file of a process that has ended is removed when the next one
// of its prefix is made; one of a live process, or a name not made so, stays.
void tst_filesystem::leftoversOfEndedRunsAreRemoved()
{
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    QVERIFY(ended > 0);
    QCOMPARE(waitpid(ended, nullptr, 0), ended);
    const QString gone = QStringLiteral(".Terrain.dat.%1-abc12").arg(ended);
    const QStringList staying = {
        QStringLiteral(".Terrain.dat.%1-abc12").arg(::getppid()), // a live process
        QStringLiteral(".Terrain.dat.backup"),                    // the user's
        QStringLiteral(".Terrain.dat.%1-abc12.old").arg(ended),
        QStringLiteral(".Special.dat.%1-abc12").arg(ended), // another prefix
    };
    touch(gone);
    for (const QString &name : staying)
        touch(name);
    DiskFileSystem files(m_dir->path());
    QString name;
    files.close(files.createTemporary(".Terrain.dat.", name));
    QVERIFY(!QFile::exists(m_dir->filePath(gone)));
    for (const QString &name : staying)
        QVERIFY2(QFile::exists(m_dir->filePath(name)), qPrintable(name));
}

void tst_filesystem::temporaryFileFaults()
{
    DiskFileSystem files(m_dir->path());
    QString name;
    QVERIFY_THROWS_EXCEPTION(RuntimeError, files.createTemporary("sub/x.", name));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, files.flush(7));
    try {
        files.rename("absent", "Terrain.dat");
        QFAIL("renamed a file that is not there");
    } catch (const RuntimeError &e) {
        QCOMPARE(e.number(), ErrFileNotFound);
    }
    QVERIFY(QDir().mkdir(m_dir->filePath("Special.dat")));
    touch("new", "x");
    try {
        files.rename("new", "Special.dat");
        QFAIL("a file replaced a folder");
    } catch (const RuntimeError &e) {
        QCOMPARE(e.number(), ErrPathFileAccess);
    }
    QVERIFY_THROWS_EXCEPTION(RuntimeError, files.remove("absent"));
    // A FIFO, or a link that leads nowhere, is not replaced.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0644), 0);
    QVERIFY(QFile::link("nowhere", m_dir->filePath("dangling")));
    for (const char *name : {"fifo", "dangling"}) {
        try {
            files.rename("new", name);
            QFAIL("replaced what is no ordinary file");
        } catch (const RuntimeError &e) {
            QCOMPARE(e.cause(), QString(name) == "fifo" ? "not an ordinary file"
                                                        : "a link that leads nowhere");
        }
    }
    QVERIFY(QFileInfo(m_dir->filePath("dangling")).isSymLink());
    QVERIFY(QFile::exists(m_dir->filePath("new")));
}

void tst_filesystem::badFileNumber()
{
    DiskFileSystem files(m_dir->path());
    // The lambdas have three different types, so each is wrapped in the same std::function to
    // share one list. This object has opened nothing, so 7 is unknown to it.
    for (const auto &use : {std::function<void()>([&] { files.read(7, 0, 1); }),
                            std::function<void()>([&] { files.write(7, "x"); }),
                            std::function<void()>([&] { files.close(7); })}) {
        try {
            use();
            QFAIL("an unknown file number was accepted");
        } catch (const RuntimeError &e) {
            QCOMPARE(int(e.number()), int(ErrBadFileNameOrNumber));
        }
    }
}

// The error number a failing system call gives, whatever the user running
// the program may do on the real disk.
void tst_filesystem::systemErrorNumbers_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("cause"); // the data tool's words; empty: the description
    const auto row = [](const char *tag, Call call, int error, ErrorNumber number,
                        const char *cause = "") {
        QTest::newRow(tag) << call << error << int(number) << QString(cause);
    };
    row("open, no such file", Call::Open, ENOENT, ErrFileNotFound);
    row("open, a folder on the way is a file", Call::Open, ENOTDIR, ErrFileNotFound);
    row("open, no permission", Call::Open, EACCES, ErrPermissionDenied);
    row("open, not permitted", Call::Open, EPERM, ErrPermissionDenied);
    row("open, read-only file system", Call::Open, EROFS, ErrPermissionDenied);
    row("open, a folder", Call::Open, EISDIR, ErrPathFileAccess);
    row("open, link loop", Call::Open, ELOOP, ErrPathFileAccess);
    row("open, program being run", Call::Open, ETXTBSY, ErrPathFileAccess);
    row("open, name too long", Call::Open, ENAMETOOLONG, ErrBadFileNameOrNumber);
    row("open, invalid", Call::Open, EINVAL, ErrBadFileNameOrNumber);
    row("open, too many open files", Call::Open, EMFILE, ErrDeviceIO);
    row("open, full disk", Call::Open, ENOSPC, ErrDeviceIO, "no space left on the device");
    row("open, I/O error", Call::Open, EIO, ErrDeviceIO);
    row("fstat, any error", Call::Fstat, EACCES, ErrDeviceIO);
    row("read, I/O error", Call::Pread, EIO, ErrDeviceIO);
    row("read, a folder", Call::Pread, EISDIR, ErrPathFileAccess);
    row("read, invalid", Call::Pread, EINVAL, ErrBadFileNameOrNumber);
    row("write, full disk", Call::Write, ENOSPC, ErrDeviceIO, "no space left on the device");
    row("write, over quota", Call::Write, EDQUOT, ErrDeviceIO, "disk quota exceeded");
    row("write, file too large", Call::Write, EFBIG, ErrDeviceIO);
    row("write, no permission", Call::Write, EACCES, ErrPermissionDenied);
    row("write, I/O error", Call::Write, EIO, ErrDeviceIO);
    row("close, I/O error", Call::Close, EIO, ErrDeviceIO);
    row("close, full disk", Call::Close, ENOSPC, ErrDeviceIO, "no space left on the device");
}

void tst_filesystem::systemErrorNumbers()
{
    QFETCH(Call, call);
    QFETCH(int, error);
    QFETCH(int, number);
    QFETCH(QString, cause);
    touch("Error.Log", "before");
    FaultySystemCalls calls;
    calls.failAt({call, 1, error});
    DiskFileSystem files(m_dir->path(), calls);
    try {
        const int f =
            files.open("Error.Log", call == Call::Write ? OpenMode::Append : OpenMode::Read);
        if (call == Call::Pread) files.read(f, 0, 6);
        if (call == Call::Write) files.write(f, "after");
        files.close(f);
        QFAIL("no error");
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), number);
        QCOMPARE(e.description(), errorDescription(number));
        QCOMPARE(e.cause(), cause.isEmpty() ? errorDescription(number) : cause);
    }
    // Raised at once: the failing call is the last one made, but for the
    // close of a file whose open failed half-way.
    const QStringList opened = {"open", "fstat"};
    const QStringList made = call == Call::Open    ? QStringList{"open"}
                             : call == Call::Pread ? opened + QStringList{"pread 6@0"}
                             : call == Call::Write ? opened + QStringList{"write 5"}
                                                   : opened + QStringList{"close"};
    QCOMPARE(calls.calls, made);
}

// A read goes on from where a short or interrupted call stopped, in the
// buffer and in the file, and ends at the end of the file.
void tst_filesystem::readLoop_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("maxTransfer"); // 0: whole
    QTest::addColumn<int>("failingCall");    // which pread fails (0: none)
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("times");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("number"); // 0: no error
    QTest::addColumn<QStringList>("calls");
    // An entry reads as the bytes asked for, then the offset: six bytes from offset 2.
    const QStringList whole = {"pread 6@2"};
    QTest::newRow("whole") << qint64(2) << qint64(0) << 0 << 0 << 0 << QByteArray("234567") << 0
                           << whole;
    // The first call brings "2345", so the second asks for the two bytes left, at 2 + 4 = 6.
    QTest::newRow("four bytes a call")
        << qint64(2) << qint64(4) << 0 << 0 << 0 << QByteArray("234567") << 0
        << QStringList{"pread 6@2", "pread 2@6"};
    QTest::newRow("one byte a call")
        << qint64(2) << qint64(1) << 0 << 0 << 0 << QByteArray("234567") << 0
        << QStringList{"pread 6@2", "pread 5@3", "pread 4@4",
                       "pread 3@5", "pread 2@6", "pread 1@7"};
    // An interrupted call has moved nothing and is repeated with the same size and offset.
    QTest::newRow("interrupted, then whole")
        << qint64(2) << qint64(0) << 1 << int(EINTR) << 1 << QByteArray("234567") << 0
        << QStringList{"pread 6@2", "pread 6@2"};
    // Calls 2, 3 and 4 are interrupted, so the same request appears four times until call 5 brings
    // the last two bytes.
    QTest::newRow("short, interrupted three times, then the rest")
        << qint64(2) << qint64(4) << 2 << int(EINTR) << 3 << QByteArray("234567") << 0
        << QStringList{"pread 6@2", "pread 2@6", "pread 2@6", "pread 2@6", "pread 2@6"};
    // The four bytes already read are given up: the caller gets the error and no partial result.
    QTest::newRow("short, then an I/O error")
        << qint64(2) << qint64(4) << 2 << int(EIO) << 1 << QByteArray() << int(ErrDeviceIO)
        << QStringList{"pread 6@2", "pread 2@6"};
    // A short result alone does not prove the end. After "789" the loop asks for the missing three
    // bytes at offset 10, and only the empty answer stops it.
    QTest::newRow("up to the end of the file")
        << qint64(7) << qint64(0) << 0 << 0 << 0 << QByteArray("789") << 0
        << QStringList{"pread 6@7", "pread 3@10"};
    // Two bytes arrive, then one, since only "9" is left at offset 9; the third call finds the
    // end.
    QTest::newRow("short up to the end of the file")
        << qint64(7) << qint64(2) << 0 << 0 << 0 << QByteArray("789") << 0
        << QStringList{"pread 6@7", "pread 4@9", "pread 3@10"};
}

void tst_filesystem::readLoop()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, maxTransfer);
    QFETCH(int, failingCall);
    QFETCH(int, error);
    QFETCH(int, times);
    QFETCH(QByteArray, expected);
    QFETCH(int, number);
    QFETCH(QStringList, calls);
    touch("a", "0123456789");
    FaultySystemCalls system;
    system.maxTransfer = maxTransfer;
    if (failingCall) system.failAt({Call::Pread, failingCall, error, times});
    DiskFileSystem files(m_dir->path(), system);
    const int f = files.open("a", OpenMode::Read);
    // Drops the open and fstat made so far, so that the list holds only the calls of the read.
    system.calls.clear();
    try {
        QCOMPARE(files.read(f, offset, 6), expected);
        // A row that expects an error must end in the catch below; in the same way an unexpected
        // error fails there, against a number of 0.
        QCOMPARE(number, 0);
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), number);
    }
    QCOMPARE(system.calls, calls);
}

// A write goes on from where a short or interrupted call stopped; one that
// fails for good raises its error at once.
void tst_filesystem::writeLoop_data()
{
    QTest::addColumn<qint64>("maxTransfer"); // 0: whole
    QTest::addColumn<int>("failingCall");    // which write fails (0: none)
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("times");
    QTest::addColumn<QByteArray>("expected"); // the file afterwards
    QTest::addColumn<int>("number");          // 0: no error
    QTest::addColumn<QStringList>("calls");
    // Seven bytes are there before the test and eleven are added.
    const QByteArray all = "before|hello world";
    QTest::newRow("whole") << qint64(0) << 0 << 0 << 0 << all << 0 << QStringList{"write 11"};
    // With four bytes moved each time, 11, 7 and 3 are left to write.
    QTest::newRow("four bytes a call")
        << qint64(4) << 0 << 0 << 0 << all << 0 << QStringList{"write 11", "write 7", "write 3"};
    QTest::newRow("interrupted, then whole")
        << qint64(0) << 1 << int(EINTR) << 1 << all << 0 << QStringList{"write 11", "write 11"};
    // Calls 2 and 3 are interrupted, so 7 is asked for three times before only 3 remain.
    QTest::newRow("short, interrupted twice, then the rest")
        << qint64(4) << 2 << int(EINTR) << 2 << all << 0
        << QStringList{"write 11", "write 7", "write 7", "write 7", "write 3"};
    QTest::newRow("full disk") << qint64(0) << 1 << int(ENOSPC) << 1 << QByteArray("before|")
                               << int(ErrDeviceIO) << QStringList{"write 11"};
    // The fault would last for a thousand calls, yet one write is listed: a full disk is not tried
    // again.
    QTest::newRow("full disk for good")
        << qint64(0) << 1 << int(ENOSPC) << 1000 << QByteArray("before|") << int(ErrDeviceIO)
        << QStringList{"write 11"};
    // What the first call wrote stays in the file. A failed write is not undone, so the log can
    // end in the middle of a text.
    QTest::newRow("short, then a full disk")
        << qint64(4) << 2 << int(ENOSPC) << 1 << QByteArray("before|hell") << int(ErrDeviceIO)
        << QStringList{"write 11", "write 7"};
}

void tst_filesystem::writeLoop()
{
    QFETCH(qint64, maxTransfer);
    QFETCH(int, failingCall);
    QFETCH(int, error);
    QFETCH(int, times);
    QFETCH(QByteArray, expected);
    QFETCH(int, number);
    QFETCH(QStringList, calls);
    touch("Error.Log", "before|");
    FaultySystemCalls system;
    system.maxTransfer = maxTransfer;
    if (failingCall) system.failAt({Call::Write, failingCall, error, times});
    DiskFileSystem files(m_dir->path(), system);
    // Append mode puts the new bytes after "before|" without an offset, which is why the write
    // entries show only a size.
    const int f = files.open("Error.Log", OpenMode::Append);
    system.calls.clear();
    try {
        files.write(f, "hello world");
        QCOMPARE(number, 0);
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), number);
    }
    QCOMPARE(system.calls, calls);
    // The file number stays valid after a failed write, and closing it is still up to the caller.
    files.close(f);
    // Read back with QFile, so that the result does not depend on the class being tested.
    QFile log(m_dir->filePath("Error.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), expected);
}

// An interrupted close has closed the descriptor: it is neither an error nor
// tried again, since the number may already be another file's.
void tst_filesystem::interruptedCloseIsNotRepeated()
{
    touch("a");
    FaultySystemCalls system;
    system.failAt({Call::Close, 1, EINTR});
    DiskFileSystem files(m_dir->path(), system);
    const int f = files.open("a", OpenMode::Read);
    // Must return normally although the system call reported EINTR.
    files.close(f);
    QCOMPARE(system.calls, (QStringList{"open", "fstat", "close"}));
    try {
        // The number was given up by the first close, so this one is refused as unknown.
        files.close(f);
        QFAIL("the file was still open");
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), int(ErrBadFileNameOrNumber));
    }
}

QTEST_GUILESS_MAIN(tst_filesystem)
#include "tst_filesystem.moc"
