/*
 * Checks how ReportError turns a number, a description and a procedure name into a beep, a
 * critical box and a seven-line entry in Error.Log, and how a set fatal flag then ends the
 * program. The calls go to a FakePlatform, whose recorded events, messages and end status are
 * compared afterwards, while the log is read back as raw bytes so that line ends and encoding
 * count too. Further tests make the log or the box fail, to show that reporting an error never
 * raises a second one for the caller.
 */
#include "report/errorreport.h"
#include "services/cp1252.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/faultyfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

class tst_errorreport : public QObject {
    Q_OBJECT
private slots:
    void nlIsLineFeedThenCarriageReturn();
    void reportShowsTheMessage();
    void firstEntryCreatesSevenLines();
    void printedNumbers_data();
    void printedNumbers();
    void laterEntriesAppend();
    void textIsWindows1252();
    void unwritableLogLeavesTheMessageAlone_data();
    void unwritableLogLeavesTheMessageAlone();
    void failingMessageBoxStillLogs();
    void fatalEnds();
};

// Splits on the line feed alone and leaves each carriage return in place, so a line ended in any
// other way differs from the expected one. An empty or badly ended log gives one marker line,
// which then shows up in the failed comparison.
static QList<QByteArray> logLines(const FakePlatform &p)
{
    QByteArray log = p.readFile("Error.Log");
    if (!log.endsWith("\r\n")) return {"<log does not end in CRLF>"};
    // Without this the split would add an empty element at the end, and one entry would count as
    // eight lines instead of seven.
    log.chop(1); // the last "\n"; every line keeps its "\r"
    return log.split('\n');
}

void tst_errorreport::nlIsLineFeedThenCarriageReturn()
{
    // The order is the reverse of the CR LF that ends the lines in the log, so the two must not be
    // swapped for each other.
    QCOMPARE(NL.size(), 2);
    QCOMPARE(NL.at(0).unicode(), 10);
    QCOMPARE(NL.at(1).unicode(), 13);
}

void tst_errorreport::reportShowsTheMessage()
{
    FakePlatform p;
    ReportError(p, 53, "File not found", "FillTerrainCombo", 0);
    const QString expected = "Error #53  [File not found]" + NL + NL +
                             "Procedure: FillTerrainCombo" + NL + NL +
                             "Please refer to Help menu or the README documentation for "
                             "instructions on reporting bugs. Thanks.";
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].prompt, expected);
    // Prompt is still readable after the call and must hold the very text the box showed.
    QCOMPARE(Prompt, expected);
    QCOMPARE(p.messages[0].title, QStringLiteral("Unanticipated Error!"));
    QCOMPARE(p.messages[0].icon, MessageIcon::Critical);
    // The beep comes first, and the log is written only after the box closed.
    QCOMPARE(p.events, (QStringList{"beep", "message:Unanticipated Error!"}));
    // With the fatal flag at 0 control comes back to the caller and no end status is recorded.
    QVERIFY(!p.endedWith);
}

void tst_errorreport::firstEntryCreatesSevenLines()
{
    FakePlatform p;
    // Starts as true so that the test also fails if the callback never runs.
    bool logWrittenWhileBoxOpen = true;
    p.onMessage = [&](const FakePlatform::Message &) {
        logWrittenWhileBoxOpen = QFile::exists(QDir(p.dir()).filePath("Error.Log"));
    };
    ReportError(p, 53, "File not found", "FillTerrainCombo", 0);
    QVERIFY(!logWrittenWhileBoxOpen);
    // The expected date and time follow the locale of the machine running the test, while the
    // moment itself comes from the platform's clock.
    const QLocale locale = QLocale::system();
    // Numbers keep their padding after the label's own space, hence two spaces before 53 and one
    // after it. The last line holds a single space and parts this entry from the next.
    const QList<QByteArray> expected = {
        "      Date: " + locale.toString(p.clock.date(), QLocale::ShortFormat).toLatin1() + "\r",
        "      Time: " + locale.toString(p.clock.time(), QLocale::LongFormat).toLatin1() + "\r",
        "   Error #:  53 \r",
        " Error msg: File not found\r",
        " Procedure: FillTerrainCombo\r",
        "    Fatal?:  0 \r",
        " \r"};
    QCOMPARE(logLines(p), expected);
}

// A number of zero or more gets a space where the minus sign would stand, and both kinds end in a
// space. The last two rows are the ends of the 16-bit range.
void tst_errorreport::printedNumbers_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("printed");
    QTest::newRow("zero") << 0 << " 0 ";
    QTest::newRow("positive") << 53 << " 53 ";
    QTest::newRow("negative") << -5 << "-5 ";
    QTest::newRow("most negative") << -32768 << "-32768 ";
    QTest::newRow("largest") << 32767 << " 32767 ";
}

void tst_errorreport::printedNumbers()
{
    QFETCH(int, value);
    QFETCH(QString, printed);
    // The cast loses nothing, as the rows stay within -32768 to 32767.
    QCOMPARE(printedNumber(static_cast<std::int16_t>(value)), printed);
}

void tst_errorreport::laterEntriesAppend()
{
    FakePlatform p;
    ReportError(p, 6, "Overflow", "CalculateOutput", 0);
    const QByteArray first = p.readFile("Error.Log");
    ReportError(p, -7, "Odd", "GetTerrainRecord", 0);
    const QByteArray both = p.readFile("Error.Log");
    // The second report must leave the bytes of the first entry as they were.
    QVERIFY(both.startsWith(first));
    const QList<QByteArray> lines = logLines(p);
    QCOMPARE(lines.size(), 14);
    // Index 9 is the third line of the second entry, 7 + 2.
    QCOMPARE(lines[9], QByteArray("   Error #: -7 \r"));
    // The box shows the bare number, without the padding used in the log.
    QVERIFY2(p.messages[1].prompt.startsWith("Error #-7  [Odd]"), qPrintable(p.messages[1].prompt));
}

void tst_errorreport::textIsWindows1252()
{
    FakePlatform p;
    // The three characters take three ways: é is byte E9, the euro sign is 80 in Windows-1252, and
    // the Chinese character has no place there and becomes a question mark.
    ReportError(p, 75, QStringLiteral("Caf\u00e9 \u20ac \u4e2d"), "x", 0);
    QVERIFY(p.readFile("Error.Log").contains(" Error msg: Caf\xe9 \x80 ?\r\n"));
}

void tst_errorreport::unwritableLogLeavesTheMessageAlone_data()
{
    QTest::addColumn<int>("failingOp");
    QTest::addColumn<bool>("logIsDirectory");
    // Here -1 means that no call is made to fail; a real folder called Error.Log stands in the way
    // instead.
    QTest::newRow("log is a directory") << -1 << true;
    QTest::newRow("open fails (read-only)") << int(FileOp::Open) << false;
    QTest::newRow("write fails (disk full)") << int(FileOp::Write) << false;
    QTest::newRow("close fails") << int(FileOp::Close) << false;
}

void tst_errorreport::unwritableLogLeavesTheMessageAlone()
{
    QFETCH(int, failingOp);
    QFETCH(bool, logIsDirectory);
    FakePlatform base;
    if (logIsDirectory) QVERIFY(QDir(base.dir()).mkdir("Error.Log"));
    DiskFileSystem disk(base.dir());
    FaultyFileSystem files(disk);
    if (failingOp >= 0)
        files.failAt({static_cast<FileOp>(failingOp), "Error.Log", 1, ErrPermissionDenied});
    // This platform records the boxes while its file calls pass through the failing layer into the
    // folder owned by base.
    FakePlatform p(files);
    ReportError(p, 53, "File not found", "FillTerrainCombo", 0);
    // One box, no second message, the caller carries on.
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.beeps, 1);
    QVERIFY(!p.endedWith);
    // Only where the log could not be opened must there be no file; after a failed write or close
    // one may remain.
    if (failingOp == int(FileOp::Open) || logIsDirectory)
        QVERIFY(!QFileInfo(QDir(base.dir()).filePath("Error.Log")).isFile());
}

void tst_errorreport::failingMessageBoxStillLogs()
{
    FakePlatform p;
    // The exception must stay inside ReportError, and the entry must still be written in full.
    p.onMessage = [](const FakePlatform::Message &) { throw std::runtime_error("no display"); };
    ReportError(p, 57, "Device I/O error", "FillSpecialsList", 0);
    QCOMPARE(logLines(p).size(), 7);
}

void tst_errorreport::fatalEnds()
{
    FakePlatform p;
    ReportError(p, 6, "Overflow", "CalculateOutput", 1);
    // The second beep and box come after the normal report, and status 2 is ExitFatalError. The
    // fake returns from ending the program, which lets the test look at what was recorded.
    QCOMPARE(p.events, (QStringList{"beep", "message:Unanticipated Error!", "beep",
                                    "message:Fatal Error", "end:2"}));
    QCOMPARE(p.messages[1].prompt, QStringLiteral("Shutting down due to unrecoverable error."));
    QCOMPARE(p.messages[1].icon, MessageIcon::Critical);
    QCOMPARE(logLines(p)[5], QByteArray("    Fatal?:  1 \r"));
}

// No display is needed, since the boxes are only recorded.
QTEST_GUILESS_MAIN(tst_errorreport)
#include "tst_errorreport.moc"
