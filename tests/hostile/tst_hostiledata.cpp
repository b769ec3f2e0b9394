// Hostile Terrain.dat and Special.dat through the real main window: empty,
// truncated and oddly sized files, a sparse file of 1 GiB, something other
// than a file under the name, and names full of bytes beyond ASCII, control
// characters and markup.

#include "app/frmmain.h"
#include "services/cp1252.h"
#include "services/runtimeerror.h"
#include "tests/hostile/world.h"
#include "tests/support/fixtures.h"
#include "widgets/appearance.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

QStringList names(const QString &prefix, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << paddedName(prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The shipped specials, cut to `bytes` bytes.
QByteArray specialsCutTo(qsizetype bytes)
{
    return shippedFile(kSpecialFile).left(bytes);
}

// A terrain file whose first record carries the given name bytes (and,
// through its first special, a special of the same name), padded with
// ordinary terrains to the eleven the list shows.
QByteArray terrainNamed(const QByteArray &nameBytes)
{
    QByteArray record = encodeTerrainRecord(terrain(QStringLiteral("x"), {1, 2, 3}, 1));
    record.replace(0, kNameLength, nameBytes.leftJustified(kNameLength, ' ', true));
    return record + numberedTerrains(11).mid(TerrainRecord::kLength);
}

QByteArray specialNamed(const QByteArray &nameBytes)
{
    QByteArray record = encodeSpecialRecord(special(QStringLiteral("x"), 4, 0, 0));
    record.replace(0, kNameLength, nameBytes.leftJustified(kNameLength, ' ', true));
    return record;
}

} // namespace

class tst_hostiledata : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyAppearance(*qApp); }
    void cleanup() { deleteAllWindows(); }

    void terrainFiles_data();
    void terrainFiles();
    void sparseTerrainOfOneGiB();
    void specialFiles_data();
    void specialFiles();
    void namesShowAsWindows1252_data();
    void namesShowAsWindows1252();
    void markupInNamesIsText();
};

void tst_hostiledata::terrainFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("reportedError"); // 0: no report
    QTest::addColumn<bool>("ends");

    const QStringList eleven = names(QStringLiteral("T"), 1, 11);
    // Short files: the records read whole are listed, then the read past the
    // end is reported and start-up carries on with a shorter list.
    QTest::newRow("empty") << "bytes" << QByteArray() << QStringList() << 62 << false;
    QTest::newRow("five records and a piece")
        << "bytes" << numberedTerrains(5) + QByteArray(10, 'z') << names("T", 1, 5) << 62 << false;
    QTest::newRow("four whole records")
        << "bytes" << numberedTerrains(4) << names("T", 1, 4) << 62 << false;
    QTest::newRow("one byte short of eleven records")
        << "bytes" << numberedTerrains(11).chopped(1) << names("T", 1, 10) << 62 << false;
    // A length that is no multiple of 26 past the eleventh record is never
    // noticed: nothing after it is read.
    QTest::newRow("eleven records and 3 bytes")
        << "bytes" << numberedTerrains(11) + "abc" << eleven << 0 << false;
    QTest::newRow("fourteen records and 13 bytes")
        << "bytes" << numberedTerrains(14) + QByteArray(13, '\xff') << eleven << 0 << false;
    // Anything but an ordinary file is no Terrain.dat: the missing-file
    // message, and the program ends.
    QTest::newRow("a directory") << "directory" << QByteArray() << QStringList() << 0 << true;
    QTest::newRow("a dangling symlink")
        << "dangling symlink" << QByteArray() << QStringList() << 0 << true;
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << QStringList() << 0 << true;
    QTest::newRow("a link to /dev/zero")
        << "link to /dev/zero" << QByteArray() << QStringList() << 0 << true;
}

void tst_hostiledata::terrainFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, listed);
    QFETCH(int, reportedError);
    QFETCH(bool, ends);

    World w;
    place(w, kTerrainFile, kind, bytes);
    frmMain *main = openMainWindow(w.platform);

    QStringList messages;
    QByteArray logged;
    if (reportedError) {
        messages << reportMessage(std::int16_t(reportedError), QStringLiteral("FillTerrainCombo"));
        logged = reportEntry(w.platform, std::int16_t(reportedError),
                             QStringLiteral("FillTerrainCombo"));
    }
    if (ends) messages << missingFileMessage(QStringLiteral("TERRAIN.DAT"));
    QCOMPARE(describeAll(w.platform), messages);
    QCOMPARE(w.platform.endedWith.has_value(), ends);
    QCOMPARE(w.logAfterSeed(), logged);
    QCOMPARE(main != nullptr, !ends);
    if (main) {
        QCOMPARE(sorted(itemTexts(main->cboTerrain)), listed);
        QCOMPARE(main->cboTerrain->currentIndex(), -1);
    }
}

void tst_hostiledata::sparseTerrainOfOneGiB()
{
    // A gigabyte of holes reads as eleven records of zeros: ten NUL bytes of
    // name each, and no special. Only the eleven records are asked for.
    World w;
    place(w, kTerrainFile, QStringLiteral("sparse"), QByteArray::number(Q_INT64_C(1) << 30));
    frmMain *main = openMainWindow(w.platform);
    QVERIFY(main);
    QVERIFY(w.platform.messages.empty());
    QCOMPARE(itemTexts(main->cboTerrain), QStringList(11, QString(kNameLength, QChar(0))));
    QStringList expectedReads;
    for (int n = 0; n < 11; ++n)
        expectedReads << QStringLiteral("terrain.dat %1+26").arg(n * 26);
    QCOMPARE(w.sizes.reads, expectedReads);
    QCOMPARE(w.faulty.calls.filter(QStringLiteral("read:")).size(), 11);

    // Choosing one reads one record; its first special, number 0, is a bad
    // record number, reported, and the figures are its zeros.
    w.disarm();
    QVERIFY(pickTerrain(*main, QString(kNameLength, QChar(0))));
    QCOMPARE(w.sizes.reads, QStringList{QStringLiteral("terrain.dat 0+26")});
    QCOMPARE(describeAll(w.platform),
             QStringList{reportMessage(ErrBadRecordNumber, QStringLiteral("FillSpecialsList"))});
    QCOMPARE(main->lstSpecials->count(), 0);
    QCOMPARE(figures(*main), QStringLiteral("0, 0, 0"));
    QVERIFY(!w.platform.endedWith);
}

void tst_hostiledata::specialFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("reportedError");
    QTest::addColumn<bool>("ends");

    // Plains: base 1, 1, 0; specials 3 (Buffalo) and 4 (Wheat).
    const QString buffalo = paddedName(QStringLiteral("Buffalo"));
    const QString wheat = paddedName(QStringLiteral("Wheat"));
    QTest::newRow("empty") << "bytes" << QByteArray() << QStringList() << 62 << false;
    QTest::newRow("three records and a piece")
        << "bytes" << specialsCutTo(3 * 16 + 8) << QStringList{buffalo} << 62 << false;
    QTest::newRow("two records") << "bytes" << specialsCutTo(2 * 16) << QStringList() << 62
                                 << false;
    QTest::newRow("every record and 5 bytes")
        << "bytes" << specialsCutTo(1000) + "12345" << QStringList{buffalo, wheat} << 0 << false;
    QTest::newRow("a directory") << "directory" << QByteArray() << QStringList() << 0 << true;
    QTest::newRow("a dangling symlink")
        << "dangling symlink" << QByteArray() << QStringList() << 0 << true;
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << QStringList() << 0 << true;
}

void tst_hostiledata::specialFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, listed);
    QFETCH(int, reportedError);
    QFETCH(bool, ends);

    World w;
    frmMain *main = openMainWindow(w.platform);
    QVERIFY(main);
    // Start-up does not look at Special.dat: it may turn hostile before the
    // first choice.
    place(w, kSpecialFile, kind, bytes);
    QVERIFY(pickTerrain(*main, paddedName(QStringLiteral("Plains"))));

    QStringList messages;
    QByteArray logged;
    if (reportedError) {
        messages << reportMessage(std::int16_t(reportedError), QStringLiteral("FillSpecialsList"));
        logged = reportEntry(w.platform, std::int16_t(reportedError),
                             QStringLiteral("FillSpecialsList"));
    }
    if (ends) messages << missingFileMessage(QStringLiteral("SPECIAL.DAT"));
    QCOMPARE(describeAll(w.platform), messages);
    QCOMPARE(w.platform.endedWith.has_value(), ends);
    QCOMPARE(w.logAfterSeed(), logged);
    QCOMPARE(sorted(itemTexts(main->lstSpecials)), listed);
    // With no special chosen the figures are the terrain's own, whatever
    // the list could take; after the missing-file message nothing was
    // calculated at all.
    QCOMPARE(figures(*main), ends ? QStringLiteral("0, 0, 0") : QStringLiteral("1, 1, 0"));
}

void tst_hostiledata::namesShowAsWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // Each byte is one Windows-1252 character; the five bytes the code page
    // leaves undefined show as the C1 controls of the same number.
    QTest::newRow("0x80 to 0x87") << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87")
                                  << QStringLiteral(
                                         u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021  ");
    QTest::newRow("0x88 to 0x8F") << QByteArray("\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F")
                                  << QStringLiteral(
                                         u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F  ");
    QTest::newRow("0x90 to 0x97") << QByteArray("\x90\x91\x92\x93\x94\x95\x96\x97")
                                  << QStringLiteral(
                                         u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014  ");
    QTest::newRow("0x98 to 0x9F") << QByteArray("\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F")
                                  << QStringLiteral(
                                         u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178  ");
    QTest::newRow("0xA0 to 0xFF, a few")
        << QByteArray("\xA0\xAD\xC6\xE9\xF7\xFE\xFF")
        << QStringLiteral(u"\u00A0\u00AD\u00C6\u00E9\u00F7\u00FE\u00FF   ");
    QTest::newRow("control characters") << QByteArray("a\tb\nc\r\x01\x1B\x7F\x00", 10)
                                        << QStringLiteral(u"a\tb\nc\r\u0001\u001B\u007F\u0000");
    QTest::newRow("markup") << QByteArray("<b>x</b>") << QStringLiteral("<b>x</b>  ");
    QTest::newRow("an entity") << QByteArray("&lt;&amp;x") << QStringLiteral("&lt;&amp;x");
}

void tst_hostiledata::namesShowAsWindows1252()
{
    // The name is the record's ten bytes, character for character, in the
    // terrain list and in the special list; choosing it works as with any
    // other name.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(decodeCp1252(bytes.leftJustified(kNameLength, ' ')), shown);

    World w;
    w.writeFile(kTerrainFile, terrainNamed(bytes));
    w.writeFile(kSpecialFile, specialNamed(bytes));
    frmMain *main = openMainWindow(w.platform);
    QVERIFY(main);
    QVERIFY(itemTexts(main->cboTerrain).contains(shown));
    QVERIFY(pickTerrain(*main, shown));
    QCOMPARE(main->cboTerrain->currentText(), shown);
    QCOMPARE(itemTexts(main->lstSpecials), QStringList{shown});
    QVERIFY(w.platform.messages.empty());
    QCOMPARE(figures(*main), QStringLiteral("1, 2, 3"));
    QTest::mouseClick(main->lstSpecials->viewport(), Qt::LeftButton, {},
                      main->lstSpecials->visualItemRect(main->lstSpecials->item(0)).center());
    QCOMPARE(figures(*main), QStringLiteral("5, 2, 3"));
    // What a screen reader is told is the same text, character for
    // character, but for the blanks that pad it to the record's width.
    QString spoken = shown;
    while (spoken.endsWith(QLatin1Char(' ')))
        spoken.chop(1);
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(main->cboTerrain);
    QVERIFY(combo);
    QCOMPARE(combo->text(QAccessible::Value), spoken);
    QCOMPARE(combo->text(QAccessible::Name), spoken);
}

void tst_hostiledata::markupInNamesIsText()
{
    // "<b>x</b>" is eight characters to show, not a bold x: the lists lay
    // their entries out at the width of the whole text.
    const QByteArray bytes("<b>x</b>");
    World w;
    w.writeFile(kTerrainFile, terrainNamed(bytes));
    w.writeFile(kSpecialFile, specialNamed(bytes));
    frmMain *main = openMainWindow(w.platform);
    QVERIFY(main);
    const QString name = decodeCp1252(bytes.leftJustified(kNameLength, ' '));
    QVERIFY(pickTerrain(*main, name));

    const auto entryWidth = [](QAbstractItemView *view, int row) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        return view->itemDelegate()->sizeHint(option, view->model()->index(row, 0)).width();
    };
    const int literal =
        main->cboTerrain->fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>"));
    const int row = main->cboTerrain->findText(name);
    QVERIFY(entryWidth(main->cboTerrain->view(), row) >= literal);
    QVERIFY(entryWidth(main->lstSpecials, 0) >= literal);
    QCOMPARE(main->lstSpecials->item(0)->text(), name);
}

QTEST_MAIN(tst_hostiledata)
#include "tst_hostiledata.moc"
