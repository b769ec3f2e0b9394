#include "help/helpfile.h"
#include "services/filesystem.h"
#include "services/runtimeerror.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/faultyfilesystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// "2|Title|Text" per topic, one line each, for readable comparisons.
QStringList described(const HelpFileContents &contents)
{
    QStringList out;
    // The rows list topics by ascending number, so the comparison relies on the container
    // iterating in that order. Title and text are filled in by one two-argument call, so a percent
    // sign in the title cannot be mistaken for the placeholder of the text.
    for (const auto &[number, topic] : contents.topics)
        out << QStringLiteral("%1|%2|%3").arg(number).arg(topic.title, topic.text);
    return out;
}

// A sound file of exactly `size` bytes: one topic, then a comment filling it up.
QByteArray helpFileOfSize(qsizetype size)
{
    const QByteArray topic("[2] T\nx\n");
    return topic + QByteArray(size - topic.size(), '#');
}

// If the file cannot be opened this gives an empty array, which parses as "the file holds no
// topics", so the caller fails with that message instead of passing on no data.
QByteArray shippedHelpFile()
{
    QFile f(shareDir() + QStringLiteral("/vellacort.hlp"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_helpfile : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void damage_data();
    void damage();
    void shippedFileHasEveryTopic();
    void lookUp_data();
    void lookUp();
    void lookUpReadsAfreshAndClosesTheFile();
    void unreadableFileIsSaidSo();
};

void tst_helpfile::parses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("topics");
    QTest::newRow("one topic") << QByteArray("[2] Terrain\nPick one.\n")
                               << QStringList{"2|Terrain|Pick one."};
    QTest::newRow("BOM, CRLF, comments anywhere")
        << QByteArray("\xEF\xBB\xBF# header\r\n\r\n[3] A\r\n# not text\r\nx\r\n")
        << QStringList{"3|A|x"};
    QTest::newRow("lines join, paragraphs, list items")
        << QByteArray("[4] T\nline one\n  line two  \n\nnext\n- item a\n  goes on\n- item b\n")
        << QStringList{"4|T|line one line two\n\nnext\n- item a goes on\n- item b"};
    QTest::newRow("blank lines around text dropped")
        << QByteArray("[5] T\n\n\nbody\n\n\n[6] U\nmore") << QStringList{"5|T|body", "6|U|more"};
    QTest::newRow("topics in any order")
        << QByteArray("[10] Z\nz\n[2] A\na\n") << QStringList{"2|A|a", "10|Z|z"};
    QTest::newRow("lowest number") << QByteArray("[1] Min\nx") << QStringList{"1|Min|x"};
    QTest::newRow("largest number")
        << QByteArray("[2147483647] Max\nx") << QStringList{"2147483647|Max|x"};
    QTest::newRow("markup is text") << QByteArray("[2] <b>T</b>\n<i>x</i> &amp; y")
                                    << QStringList{"2|<b>T</b>|<i>x</i> &amp; y"};
    QTest::newRow("UTF-8 and tabs") << QByteArray("[2] Caf\xC3\xA9\nna\xC3\xAFve\tok")
                                    << QStringList{QStringLiteral("2|Caf\u00e9|na\u00efve\tok")};
    QTest::newRow("bracket later in a line is text")
        << QByteArray("[2] T\nsee [3] below") << QStringList{"2|T|see [3] below"};
    QTest::newRow("largest size") << helpFileOfSize(kHelpFileMaxBytes) << QStringList{"2|T|x"};
}

void tst_helpfile::parses()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, topics);
    const HelpFileContents contents = parseHelpFile(file);
    QCOMPARE(contents.damage, QString());
    QCOMPARE(described(contents), topics);
}

void tst_helpfile::damage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("damage");
    QTest::newRow("text before the first topic")
        << QByteArray("stray\n[2] T\nx") << "line 1: text before the first topic";
    QTest::newRow("word for a number")
        << QByteArray("[2] T\nx\n[two] U\ny") << "line 3: a topic heading must read [number] Title";
    QTest::newRow("unclosed heading")
        << QByteArray("[2 T\nx") << "line 1: a topic heading must read [number] Title";
    QTest::newRow("negative number")
        << QByteArray("[-2] T\nx") << "line 1: a topic heading must read [number] Title";
    QTest::newRow("eleven digits")
        << QByteArray("[12345678901] T\nx") << "line 1: a topic heading must read [number] Title";
    QTest::newRow("zero") << QByteArray("[0] T\nx") << "line 1: topic number 0 is out of range";
    QTest::newRow("past 32 bits") << QByteArray("[2147483648] T\nx")
                                  << "line 1: topic number 2147483648 is out of range";
    QTest::newRow("twice, in a row")
        << QByteArray("[2] T\nx\n[2] U\ny") << "line 3: topic 2 appears twice";
    QTest::newRow("twice, apart") << QByteArray("[2] T\nx\n[3] U\ny\n[2] V\nz")
                                  << "line 5: topic 2 appears twice";
    QTest::newRow("no title") << QByteArray("[2]   \nx") << "line 1: topic 2 has no title";
    QTest::newRow("no text") << QByteArray("[2] T\n\n# c\n[3] U\ny")
                             << "line 1: topic 2 has no text";
    QTest::newRow("last topic without text")
        << QByteArray("[2] T\nx\n[3] U\n") << "line 3: topic 3 has no text";
    QTest::newRow("not UTF-8") << QByteArray("[2] T\n\xff\xfe\n")
                               << "line 2: the text is not UTF-8";
    QTest::newRow("control character") << QByteArray("[2] T\nab\x01"
                                                     "c\n")
                                       << "line 2: a control character";
    QTest::newRow("binary") << QByteArray("[2] T\n\0\0\0", 9) << "line 2: a control character";
    QTest::newRow("empty") << QByteArray() << "the file holds no topics";
    QTest::newRow("comments only") << QByteArray("# nothing\n\n") << "the file holds no topics";
    QTest::newRow("one byte too large")
        << helpFileOfSize(kHelpFileMaxBytes + 1) << "the file is larger than 256 KiB";
}

void tst_helpfile::damage()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, damage);
    const HelpFileContents contents = parseHelpFile(file);
    QCOMPARE(contents.damage, damage);
    QVERIFY(!contents.isSound());
}

void tst_helpfile::shippedFileHasEveryTopic()
{
    const HelpFileContents contents = parseHelpFile(shippedHelpFile());
    QCOMPARE(contents.damage, QString());
    QList<int> numbers;
    for (const auto &[number, topic] : contents.topics) {
        numbers << number;
        QVERIFY(!topic.title.isEmpty());
        // A real explanation, not a placeholder.
        QVERIFY2(topic.text.size() > 80, qPrintable(topic.title));
    }
    // These are the topic numbers, apart from 0, that the main window's controls carry in
    // tst_mainwindow's table. An extra topic fails the comparison just as a missing one does.
    QCOMPARE(numbers, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

void tst_helpfile::lookUp_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no help file at all
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textHas");
    const QByteArray good("[2] Terrain type\nPick the terrain.\n");
    QTest::newRow("found") << good << 2 << "Terrain type"
                           << "Pick the terrain.";
    QTest::newRow("no topic at the place") << good << 0 << "No help here"
                                           << "no help topic";
    QTest::newRow("topic absent") << good << 11 << "Help topic missing"
                                  << "vellacort.hlp has no topic 11";
    QTest::newRow("missing file") << QByteArray() << 8 << "Help file missing"
                                  << "The help file vellacort.hlp is not in the program's folder";
    QTest::newRow("damaged file") << QByteArray("[2] T\n[3] U\nx\n") << 2 << "Help file damaged"
                                  << "vellacort.hlp is damaged (line 1: topic 2 has no text)";
    QTest::newRow("largest file") << helpFileOfSize(kHelpFileMaxBytes) << 2 << "T" << "x";
    QTest::newRow("one byte too large")
        << helpFileOfSize(kHelpFileMaxBytes + 1) << 2 << "Help file damaged"
        << "larger than 256 KiB";
}

void tst_helpfile::lookUp()
{
    QFETCH(QByteArray, file);
    QFETCH(int, topic);
    QFETCH(QString, title);
    QFETCH(QString, textHas);
    FakePlatform platform;
    // The name is matched without regard to case.
    if (!file.isNull()) platform.writeFile(QStringLiteral("VellaCort.HLP"), file);
    const HelpTopic shown = helpTopicToShow(platform.files(), topic);
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.text.contains(textHas), qPrintable(shown.text));
}

// Changes the file between two lookups, so text remembered from the first would show up as a wrong
// answer in the second. The counts then require one open and one close per lookup.
void tst_helpfile::lookUpReadsAfreshAndClosesTheFile()
{
    QTemporaryDir dir;
    DiskFileSystem disk(dir.path());
    FaultyFileSystem files(disk);
    // The local QFile closes at the end of the lambda, so the bytes are on disk before the next
    // lookup. A failing QVERIFY leaves just the lambda, but still marks the test as failed.
    const auto write = [&](const QByteArray &bytes) {
        QFile f(dir.filePath(kHelpFile));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("[6] Old\nold text\n");
    QCOMPARE(helpTopicToShow(files, 6).text, QStringLiteral("old text"));
    write("[6] New\nnew text\n");
    QCOMPARE(helpTopicToShow(files, 6).text, QStringLiteral("new text"));
    QCOMPARE(files.calls.filter(QStringLiteral("open:")).size(), 2);
    QCOMPARE(files.calls.filter(QStringLiteral("close:")).size(), 2);
}

void tst_helpfile::unreadableFileIsSaidSo()
{
    QTemporaryDir dir;
    DiskFileSystem disk(dir.path());
    FaultyFileSystem files(disk);
    QFile f(dir.filePath(kHelpFile));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[6] T\nx\n");
    // The file object lives until the end of the test, so without this the bytes could still be in
    // its buffer during the lookup.
    f.close();
    // The fault hits the read, not the open, so the lookup already holds an open file when it
    // fails.
    files.failAt({FileOp::Read, kHelpFile, 1, ErrDeviceIO});
    const HelpTopic shown = helpTopicToShow(files, 6);
    QCOMPARE(shown.title, QStringLiteral("Help file unreadable"));
    QVERIFY2(shown.text.contains(QStringLiteral("error 57: ") + errorDescription(ErrDeviceIO)),
             qPrintable(shown.text));
    // The file is closed on the way out all the same.
    QCOMPARE(files.calls.filter(QStringLiteral("close:")).size(), 1);
}

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_helpfile)
#include "tst_helpfile.moc"
