/*
 * Checks that one version, taken from the changelog, reaches the build, the data tool and the
 * About box. The first tests write small changelogs to a temporary file and run the packaging
 * script on them through CMake, comparing its exit code and what it prints. The others read the
 * source tree's changelog with a separate parser, so that a mistake in the script can't confirm
 * itself.
 */
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "tests/support/fakeplatform.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

struct ScriptRun {
    int exitCode = -1;
    QString said;
};

// Runs the build's changelog reader on a changelog, as a CMake script.
ScriptRun readChangelog(const QByteArray &changelog)
{
    // The directory is deleted on return, so the script must have ended by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("changelog"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(changelog) != changelog.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closing flushes the text to disk before the other process reads it.
    f.close();
    QProcess cmake;
    // CMake takes -D definitions into account only when they come before -P.
    cmake.start(QStringLiteral(VELLACORT_CMAKE),
                {QStringLiteral("-DCHANGELOG=") + path, QStringLiteral("-P"),
                 QStringLiteral(VELLACORT_SOURCE_DIR "/packaging/changelog-version.cmake")});
    // A script that refuses its input still exits normally, with a nonzero code for the caller to
    // judge; only a failed start or a crash stops the tests here.
    if (!cmake.waitForFinished(-1) || cmake.exitStatus() != QProcess::NormalExit)
        qFatal("cmake did not end normally");
    return {cmake.exitCode(), QString::fromUtf8(cmake.readAllStandardError()).trimmed()};
}

// One entry in the Debian layout, where two spaces part the maintainer from the date.
QByteArray changelog(const QByteArray &header, const QByteArray &date)
{
    return header + "\n\n  * A change.\n\n -- A Developer <dev@example.org>  " + date + "\n";
}

// The upstream version of the source tree's changelog, read here on its own:
// the latest entry's version without epoch and Debian revision.
QString changelogVersion()
{
    QFile f(QStringLiteral(VELLACORT_SOURCE_DIR "/debian/changelog"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read debian/changelog");
    const QString header = QString::fromUtf8(f.readLine());
    // The lazy group grows until the rest matches, so only the last hyphen starts the revision:
    // 2:1.4.2-3 gives 1.4.2, and 1.0-beta-2 gives 1.0-beta.
    static const QRegularExpression version(
        QStringLiteral(R"(^\S+ \((?:\d+:)?(.+?)(?:-[^-]*)?\) )"));
    const QRegularExpressionMatch m = version.match(header);
    if (!m.hasMatch()) qFatal("no version in %s", qPrintable(header));
    return m.captured(1);
}

} // namespace

class tst_version : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data function first, then runs the test of the same name once for each
    // row.
    void changelogGivesTheVersion_data();
    void changelogGivesTheVersion();
    void changelogWithoutVersionOrDateIsRefused_data();
    void changelogWithoutVersionOrDateIsRefused();

    void buildHasTheChangelogsVersion();
    void dataToolPrintsIt();
    void aboutBoxShowsIt();
};

void tst_version::changelogGivesTheVersion_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QString>("said"); // the program's, CMake's, the release date
    const QByteArray date = "Tue, 22 Dec 2026 12:00:00 +0000";
    QTest::newRow("native") << QByteArray("1.0") << date << "1.0 1.0 2026-12-22";
    QTest::newRow("native, rebuilt") << QByteArray("1.0+1") << date << "1.0+1 1.0 2026-12-22";
    QTest::newRow("epoch and revision")
        << QByteArray("2:1.4.2-3") << date << "1.4.2 1.4.2 2026-12-22";
    // The program's version keeps the inner hyphen, while CMake's stops at the first character
    // that is neither digit nor dot.
    QTest::newRow("hyphen upstream")
        << QByteArray("1.0-beta-2") << date << "1.0-beta 1.0 2026-12-22";
    QTest::newRow("tilde") << QByteArray("1.2~rc1-1") << date << "1.2~rc1 1.2 2026-12-22";
    // CMake versions have at most four components, so the fifth number is dropped.
    QTest::newRow("five numbers") << QByteArray("1.2.3.4.5") << date
                                  << "1.2.3.4.5 1.2.3.4 2026-12-22";
    // The day comes out padded to two digits, 5 as 05.
    QTest::newRow("one-digit day")
        << QByteArray("1.0") << QByteArray("Mon, 5 Feb 2024 01:02:03 +0100")
        << "1.0 1.0 2024-02-05";
}

void tst_version::changelogGivesTheVersion()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, date);
    QFETCH(QString, said);
    const ScriptRun run =
        readChangelog(changelog("vellacort (" + version + ") unstable; urgency=medium", date));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.said, said);
}

void tst_version::changelogWithoutVersionOrDateIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray date = "Tue, 22 Dec 2026 12:00:00 +0000";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no version") << changelog("vellacort unstable; urgency=medium", date);
    QTest::newRow("version not a number")
        << changelog("vellacort (v1.0) unstable; urgency=medium", date);
    QTest::newRow("no date") << changelog("vellacort (1.0) unstable; urgency=medium", "yesterday");
    QTest::newRow("no such month")
        << changelog("vellacort (1.0) unstable; urgency=medium", "Tue, 22 Dez 2026 12:00:00 +0000");
}

void tst_version::changelogWithoutVersionOrDateIsRefused()
{
    QFETCH(QByteArray, text);
    const ScriptRun run = readChangelog(text);
    QVERIFY2(run.exitCode != 0, qPrintable(run.said));
    // The message must also name the file, whose path ends in the name readChangelog gave it.
    QVERIFY2(run.said.contains(QStringLiteral("/changelog: ")), qPrintable(run.said));
}

void tst_version::buildHasTheChangelogsVersion()
{
    const QString version = changelogVersion();
    // The macro was fixed at compile time and the changelog is read now, so a build older than the
    // latest version fails.
    QCOMPARE(QStringLiteral(VELLACORT_BUILT_VERSION), version);
    // CMake's own version: the numbers it starts with.
    static const QRegularExpression numeric(QStringLiteral(R"(^\d+(\.\d+){0,3})"));
    // 1.0+1 gives 1.0, and 1.2.3.4.5 gives 1.2.3.4.
    QCOMPARE(QStringLiteral(VELLACORT_BUILT_PROJECT_VERSION), numeric.match(version).captured());
}

void tst_version::dataToolPrintsIt()
{
    QProcess tool;
    tool.start(QStringLiteral(VELLACORT_DATA_TOOL), {QStringLiteral("--version")});
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             QStringLiteral("vellacort-data %1\n").arg(changelogVersion()));
}

void tst_version::aboutBoxShowsIt()
{
    FakePlatform platform;
    // The label is read without showing the box, so its text must be set during construction.
    frmAbout box(platform, mainWindowLink(platform));
    QCOMPARE(box.Label3->text(), QStringLiteral("Version %1").arg(changelogVersion()));
}

// The About box is a widget and needs the application object this main creates.
QTEST_MAIN(tst_version)
#include "tst_version.moc"
