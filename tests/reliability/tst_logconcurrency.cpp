// Several programs reporting errors at once into one Error.Log: every entry
// must arrive whole, none lost, none interleaved with another. ReportError
// sends an entry out in one append, which the kernel keeps whole against
// other appends to the same file; this shows it with real processes.

#include "report/errorreport.h"
#include "tests/reliability/logcheck.h"
#include "tests/reliability/logentrytext.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace vellacort;
using namespace vellacort::reliability;

class tst_logconcurrency : public QObject {
    Q_OBJECT
private slots:
    void checkerSeesDamage_data();
    void checkerSeesDamage();
    void concurrentReportsStayWhole_data();
    void concurrentReportsStayWhole();
};

namespace {

constexpr int kFixturePadding = 50;

QByteArray entry(int writer, int sequence)
{
    return errorLogEntry(static_cast<std::int16_t>(writer),
                         entryText(writer, sequence, paddingFor(sequence, kFixturePadding)),
                         kWriterProcedure, 0, QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)),
                         QLocale::c());
}

} // namespace

// The checker itself must notice each way a log can be damaged, or a clean
// verdict on the concurrent log would mean nothing.
void tst_logconcurrency::checkerSeesDamage_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("damaged");

    const QByteArray a0 = entry(0, 0), a1 = entry(0, 1), b0 = entry(1, 0), b1 = entry(1, 1);
    const qsizetype thirdLine = a0.indexOf(" Error msg:");
    const qsizetype midLine = thirdLine + 20;

    QTest::newRow("whole entries, writers alternating") << a0 + b0 + a1 + b1 << false;
    QTest::newRow("one writer after the other") << a0 + a1 + b0 + b1 << false;
    QTest::newRow("entry lost") << a0 + b0 + a1 << true;
    QTest::newRow("entry doubled") << a0 + b0 + b0 + a1 + b1 << true;
    QTest::newRow("one writer's entries swapped") << a1 + b0 + a0 + b1 << true;
    QTest::newRow("lines of two entries interleaved")
        << a0.first(thirdLine) + b0 + a0.sliced(thirdLine) + a1 + b1 << true;
    QTest::newRow("a line torn by another entry")
        << a0.first(midLine) + b0 + a0.sliced(midLine) + a1 + b1 << true;
    QTest::newRow("log ends inside an entry") << a0 + b0 + a1 + b1.first(midLine) << true;
    QTest::newRow("bare LF line end")
        << a0 + b0 + a1 + QByteArray(b1).replace("\r\n", "\n") << true;
}

void tst_logconcurrency::checkerSeesDamage()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, damaged);
    const LogContents contents = readWriterLog(log, kFixturePadding);
    const QStringList problems = contents.problems + missingOrMisordered(contents, 2, 2);
    if (damaged)
        QVERIFY(!problems.isEmpty());
    else
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void tst_logconcurrency::concurrentReportsStayWhole_data()
{
    QTest::addColumn<int>("writers");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("largestPadding");
    QTest::newRow("8 writers, short entries") << 8 << 400 << 60;
    QTest::newRow("12 writers, entries up to three pages") << 12 << 120 << 12000;
}

void tst_logconcurrency::concurrentReportsStayWhole()
{
    QFETCH(int, writers);
    QFETCH(int, count);
    QFETCH(int, largestPadding);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(VELLACORT_LOGWRITER),
                 {dir.path(), QString::number(count), QString::number(w),
                  QString::number(largestPadding)});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        processes.push_back(std::move(p));
    }
    // All started and waiting: let them go together.
    for (auto &p : processes)
        p->write("go\n");
    for (auto &p : processes)
        QVERIFY(p->waitForBytesWritten());
    for (auto &p : processes) {
        QVERIFY2(p->waitForFinished(180000), "a writer did not finish");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    QFile file(QDir(dir.path()).filePath(QStringLiteral("Error.Log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const LogContents contents = readWriterLog(file.readAll(), largestPadding);
    QVERIFY2(contents.problems.isEmpty(), qPrintable(contents.problems.mid(0, 10).join(u'\n')));
    const QStringList lost = missingOrMisordered(contents, writers, count);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));

    // The writers must really have overlapped: one after the other would
    // switch writers only writers - 1 times.
    int switches = 0;
    for (std::size_t i = 1; i < contents.writerOrder.size(); ++i)
        switches += contents.writerOrder[i] != contents.writerOrder[i - 1];
    QVERIFY2(
        switches > writers - 1,
        qPrintable(QStringLiteral("the writers never overlapped (%1 switches)").arg(switches)));
}

QTEST_GUILESS_MAIN(tst_logconcurrency)
#include "tst_logconcurrency.moc"
