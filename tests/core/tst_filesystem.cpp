#include "services/filesystem.h"
#include "services/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vellacort;

class tst_filesystem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileExists_data();
    void fileExists();
    void openPrefersExactCase();
    void openErrors_data();
    void openErrors();
    void readPastEndIsShort();
    void appendCreatesAndAppends();
    void badFileNumber();

private:
    void touch(const QString &name, const QByteArray &content = "x");
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_filesystem::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void tst_filesystem::touch(const QString &name, const QByteArray &content)
{
    QFile f(m_dir->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void tst_filesystem::fileExists_data()
{
    QTest::addColumn<QString>("onDisk");   // what is created
    QTest::addColumn<QString>("kind");     // file, dir, link to nothing
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("exact") << "terrain.dat" << "file" << "terrain.dat" << true;
    QTest::newRow("other case") << "Terrain.DAT" << "file" << "terrain.dat" << true;
    QTest::newRow("absent") << "special.dat" << "file" << "terrain.dat" << false;
    QTest::newRow("directory") << "Terrain.dat" << "dir" << "terrain.dat" << false;
    QTest::newRow("hidden") << ".terrain.dat" << "file" << ".terrain.dat" << false;
    QTest::newRow("dangling link") << "Terrain.dat" << "dangling" << "terrain.dat" << false;
    QTest::newRow("link to file") << "Terrain.dat" << "link" << "terrain.dat" << true;
    QTest::newRow("empty name") << "terrain.dat" << "file" << "" << false;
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
    DiskFileSystem files(m_dir->path());
    QCOMPARE(FileExists(files, asked), exists);
}

void tst_filesystem::openPrefersExactCase()
{
    touch("terrain.dat", "lower");
    touch("Terrain.dat", "exact");
    touch("TERRAIN.DAT", "upper");
    DiskFileSystem files(m_dir->path());
    int f = files.open("Terrain.dat", OpenMode::Read);
    QCOMPARE(files.read(f, 0, 5), QByteArray("exact"));
    files.close(f);
    QVERIFY(QFile::remove(m_dir->filePath("Terrain.dat")));
    f = files.open("Terrain.dat", OpenMode::Read);
    const QByteArray other = files.read(f, 0, 5);
    QVERIFY2(other == "lower" || other == "upper", other.constData());
    files.close(f);
}

void tst_filesystem::openErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "" << "Terrain.dat" << int(OpenMode::Read) << int(ErrFileNotFound);
    QTest::newRow("directory") << "dir" << "Terrain.dat" << int(OpenMode::Read)
                               << int(ErrPathFileAccess);
    QTest::newRow("directory for append") << "dir" << "Terrain.dat" << int(OpenMode::Append)
                                          << int(ErrPathFileAccess);
    QTest::newRow("dangling link") << "dangling" << "Terrain.dat" << int(OpenMode::Read)
                                   << int(ErrFileNotFound);
    QTest::newRow("fifo") << "fifo" << "Terrain.dat" << int(OpenMode::Read)
                          << int(ErrPathFileAccess);
    QTest::newRow("path in name") << "" << "../Terrain.dat" << int(OpenMode::Read)
                                  << int(ErrBadFileNameOrNumber);
}

void tst_filesystem::openErrors()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(int, error);
    const QString path = m_dir->filePath("Terrain.dat");
    if (setup == "dir") QVERIFY(QDir().mkdir(path));
    if (setup == "dangling") QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
    if (setup == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    DiskFileSystem files(m_dir->path());
    try {
        files.open(name, static_cast<OpenMode>(mode));
        QFAIL("open succeeded");
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), error);
        QCOMPARE(e.description(), errorDescription(error));
    }
}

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
    for (const char *chunk : {"one\r\n", "two\r\n"}) {
        const int f = files.open("Error.Log", OpenMode::Append);
        files.write(f, QByteArray(chunk));
        files.close(f);
    }
    QFile log(m_dir->filePath("Error.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("one\r\ntwo\r\n"));
}

void tst_filesystem::badFileNumber()
{
    DiskFileSystem files(m_dir->path());
    QVERIFY_THROWS_EXCEPTION(RuntimeError, files.read(7, 0, 1));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, files.close(7));
}

QTEST_GUILESS_MAIN(tst_filesystem)
#include "tst_filesystem.moc"
