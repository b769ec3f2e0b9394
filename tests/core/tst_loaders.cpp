/*
 * Checks the three loaders that read fixed-size records from Terrain.dat and Special.dat into a
 * TileData and a list. FillTerrainCombo lists names with their record numbers, GetTerrainRecord
 * loads the record of the number picked, and FillSpecialsList follows the two special numbers in
 * that record, so it depends on TerrainRec being filled first. The fixtures write small files into
 * a FakePlatform, and the tests compare the list, the TileData and the recorded boxes. A failure
 * must give one report and keep the entries already listed.
 */
#include "data/loaders.h"
#include "report/errorreport.h"
#include "services/runtimeerror.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/faultyfilesystem.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinglist.h"

#include <QDir>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

using Entries = QList<QPair<QString, int>>;

class tst_loaders : public QObject {
    Q_OBJECT
private slots:
    void fillTerrainCombo_data();
    void fillTerrainCombo();
    void fillTerrainComboReadsNoMoreThanEleven();
    void getTerrainRecordReadsTheCarriedRecord();
    void getTerrainRecordWithoutSelection();
    void getTerrainRecordErrors();
    void fillSpecialsList_data();
    void fillSpecialsList();
    void loadersReadTheFileAfresh();
};

// One report means: one critical box titled "Unanticipated Error!" naming
// the error and the procedure.
static void verifySingleReport(const FakePlatform &p, int error, const QString &procedure)
{
    // The count comes first, so that an empty list is never indexed.
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].title, QStringLiteral("Unanticipated Error!"));
    QCOMPARE(p.messages[0].icon, MessageIcon::Critical);
    QVERIFY2(p.messages[0].prompt.startsWith(
                 QStringLiteral("Error #%1  [%2]").arg(error).arg(errorDescription(error))),
             qPrintable(p.messages[0].prompt));
    QVERIFY(p.messages[0].prompt.contains(QStringLiteral("Procedure: ") + procedure));
}

void tst_loaders::fillTerrainCombo_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("error"); // 0: no report

    QByteArray eleven = numberedTerrains();
    Entries numbered;
    // Builds the expected entries, a name padded to ten characters with its record number counted
    // from 1: the first is "T01" with seven spaces, and 1.
    for (int n = 1; n <= 11; ++n)
        numbered << qMakePair(
            QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')).leftJustified(10), n);
    QTest::newRow("eleven") << eleven << numbered << 0;
    // Records after the eleventh are ignored without a report.
    QTest::newRow("more than eleven") << numberedTerrains(15) << numbered << 0;
    // Records 1 to 3 are listed before the read of the fourth runs past the end, and they stay in
    // the list.
    QTest::newRow("short file lists what it has")
        << numberedTerrains(3) << numbered.mid(0, 3) << int(ErrInputPastEndOfFile);
    // The 25 bytes at the end are less than a record, so they raise the error and add no entry.
    QTest::newRow("partial last record") << numberedTerrains(10) + QByteArray(25, ' ')
                                         << numbered.mid(0, 10) << int(ErrInputPastEndOfFile);
    QTest::newRow("empty file") << QByteArray() << Entries() << int(ErrInputPastEndOfFile);

    QByteArray dupes = terrainFile({terrain("Ocean"), terrain("Ocean", {}, 2)});
    dupes += numberedTerrains(9);
    Entries dupeEntries = {{"Ocean     ", 1}, {"Ocean     ", 2}};
    // Two records stand in front, so T01 is now record 3, n + 2. Equal names are told apart only
    // by this number.
    for (int n = 1; n <= 9; ++n)
        dupeEntries << qMakePair(numbered[n - 1].first, n + 2);
    QTest::newRow("duplicates and padding kept") << dupes << dupeEntries << 0;
}

void tst_loaders::fillTerrainCombo()
{
    QFETCH(QByteArray, file);
    QFETCH(Entries, entries);
    QFETCH(int, error);
    FakePlatform p;
    p.writeFile("Terrain.dat", file);
    TileData data;
    RecordingList list;
    FillTerrainCombo(p, data, list);
    QCOMPARE(list.entries, entries);
    // The function only adds entries, so a list that already holds some must be emptied by its
    // caller.
    QCOMPARE(list.clears, 0);
    if (error) {
        verifySingleReport(p, error, "FillTerrainCombo");
    } else {
        QVERIFY(p.messages.empty());
        // After a full run the counter stands one past the last record, 11 + 1, and TerrainRec
        // still holds the eleventh although nobody has picked it.
        QCOMPARE(data.RecordNo, 12);
        QCOMPARE(data.TerrainRec.Name, entries.last().first);
    }
    QCOMPARE(data.TerrainFST, YieldArray{}); // never touched by the list
}

void tst_loaders::fillTerrainComboReadsNoMoreThanEleven()
{
    FakePlatform base;
    base.writeFile("Terrain.dat", numberedTerrains(20));
    DiskFileSystem disk(base.dir());
    // The layers are needed to count calls: base owns the folder, disk reads it, files counts by
    // operation and lower-case name, and p hands that to the loader.
    FaultyFileSystem files(disk);
    FakePlatform p(files);
    TileData data;
    RecordingList list;
    FillTerrainCombo(p, data, list);
    // Twenty records are there but the loader stops at eleven, using one open and one close for
    // all of them.
    QCOMPARE(files.calls.count("read:terrain.dat"), 11);
    QCOMPARE(files.calls.count("open:terrain.dat"), 1);
    QCOMPARE(files.calls.count("close:terrain.dat"), 1);
}

void tst_loaders::getTerrainRecordReadsTheCarriedRecord()
{
    FakePlatform p;
    // Stored out of alphabetical order: the carried number, not the list
    // place, picks the record.
    p.writeFile("Terrain.dat", terrainFile({terrain("Tundra", {1, 0, 0, 1, 0, 0}, 3, 4),
                                            terrain("Desert", {0, 1, 0, 1, 1, 1}, 1, 2),
                                            terrain("Ocean", {1, 0, 2, 0, 0, 0}, 5, 6)}));
    TileData data;
    // Record 2 is Desert, as counting starts at 1.
    QVERIFY(GetTerrainRecord(p, data, 2));
    QCOMPARE(data.TerrainRec.Name, QStringLiteral("Desert    "));
    QCOMPARE(data.RecordNo, 2);
    // The six yields given to the fixture split in half: the first three go to TerrainFST and the
    // last three to BonusFST.
    QCOMPARE(data.TerrainFST, (YieldArray{0, 1, 0}));
    QCOMPARE(data.BonusFST, (YieldArray{1, 1, 1}));
    // The second call replaces what the first one loaded into the same TileData.
    QVERIFY(GetTerrainRecord(p, data, 3));
    QCOMPARE(data.TerrainFST, (YieldArray{1, 0, 2}));
    QCOMPARE(data.TerrainRec.SecondSpecial, 6);
    QVERIFY(p.messages.empty());
}

void tst_loaders::getTerrainRecordWithoutSelection()
{
    FakePlatform p;
    p.writeFile("Terrain.dat", numberedTerrains());
    TileData data;
    // Values no record here was asked to supply, so that any write to the arrays would show.
    data.TerrainFST = {7, 8, 9};
    data.BonusFST = {1, 2, 3};
    // No value, zero and a negative number all count as nothing selected, because record numbers
    // start at 1.
    for (std::optional<int> selection :
         {std::optional<int>(), std::optional<int>(0), std::optional<int>(-4)}) {
        // Lets the count below apply to one selection at a time.
        p.messages.clear();
        QVERIFY(!GetTerrainRecord(p, data, selection));
        QCOMPARE(p.messages.size(), size_t(1));
        QCOMPARE(p.messages[0].prompt, QStringLiteral("Please select a Terrain"));
        QCOMPARE(p.messages[0].title, QStringLiteral("Vellacort T.Y.C."));
        QCOMPARE(p.messages[0].icon, MessageIcon::None);
    }
    // This is a hint to the user and not an error report, so there is no beep and no entry in
    // Error.Log.
    QCOMPARE(p.beeps, 0);
    QCOMPARE(data.TerrainFST, (YieldArray{7, 8, 9}));
    QCOMPARE(data.BonusFST, (YieldArray{1, 2, 3}));
    QVERIFY(p.readFile("Error.Log").isEmpty());
}

void tst_loaders::getTerrainRecordErrors()
{
    {
        FakePlatform p; // no Terrain.dat at all
        TileData data;
        QVERIFY(!GetTerrainRecord(p, data, 1));
        verifySingleReport(p, ErrFileNotFound, "GetTerrainRecord");
    }
    {
        FakePlatform p;
        p.writeFile("Terrain.dat", numberedTerrains(3));
        TileData data;
        // Only three records exist, so the fifth lies past the end, and the yields must stay as
        // they were.
        QVERIFY(!GetTerrainRecord(p, data, 5));
        verifySingleReport(p, ErrInputPastEndOfFile, "GetTerrainRecord");
        QCOMPARE(data.TerrainFST, YieldArray{});
    }
    {
        // A failure after the record was read still answers false.
        FakePlatform base;
        base.writeFile("Terrain.dat", numberedTerrains());
        DiskFileSystem disk(base.dir());
        FaultyFileSystem files(disk);
        // The read succeeds and only the close fails.
        files.failAt({FileOp::Close, "Terrain.dat", 1, ErrDeviceIO});
        FakePlatform p(files);
        TileData data;
        QVERIFY(!GetTerrainRecord(p, data, 4));
        verifySingleReport(p, ErrDeviceIO, "GetTerrainRecord");
    }
}

void tst_loaders::fillSpecialsList_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<int>>("column0");
    QTest::addColumn<QList<int>>("column1");
    QTest::addColumn<int>("error");
    // The same nines are put into SpecialFST before the call, so a column that still shows them
    // was not written.
    const QList<int> untouched = {9, 9, 9};
    // Special.dat holds Buffalo, Wheat and Oil as records 1 to 3. The numbers 2 and 1 therefore
    // give Wheat, then Buffalo, and the number beside each entry is its place in the list and not
    // its record.
    QTest::newRow("two") << 2 << 1 << Entries{{"Wheat     ", 0}, {"Buffalo   ", 1}}
                         << QList<int>{2, 0, 0} << QList<int>{0, 2, 0} << 0;
    // Zero as the second number means there is no second special. That is no error, and column 1
    // keeps its old values.
    QTest::newRow("second none keeps column 1")
        << 3 << 0 << Entries{{"Oil       ", 0}} << QList<int>{0, 3, 0} << untouched << 0;
    // Zero is allowed only for the second number; as the first it is a bad record number.
    QTest::newRow("first zero") << 0 << 1 << Entries{} << untouched << untouched
                                << int(ErrBadRecordNumber);
    QTest::newRow("first negative")
        << -2 << 0 << Entries{} << untouched << untouched << int(ErrBadRecordNumber);
    // The first special is already listed and loaded when the second one fails, and both results
    // stay.
    QTest::newRow("second negative") << 1 << -1 << Entries{{"Buffalo   ", 0}} << QList<int>{0, 2, 0}
                                     << untouched << int(ErrBadRecordNumber);
    QTest::newRow("first past end")
        << 4 << 0 << Entries{} << untouched << untouched << int(ErrInputPastEndOfFile);
    // The largest 16-bit number is a valid record number as such, so the error is the end of the
    // file.
    QTest::newRow("second past end")
        << 1 << 32767 << Entries{{"Buffalo   ", 0}} << QList<int>{0, 2, 0} << untouched
        << int(ErrInputPastEndOfFile);
}

void tst_loaders::fillSpecialsList()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(Entries, entries);
    QFETCH(QList<int>, column0);
    QFETCH(QList<int>, column1);
    QFETCH(int, error);
    FakePlatform p;
    p.writeFile("Special.dat", specialFile({special("Buffalo", 0, 2, 0), special("Wheat", 2, 0, 0),
                                            special("Oil", 0, 3, 0)}));
    TileData data;
    // Must match the untouched columns in the table.
    data.SpecialFST = {YieldArray{9, 9, 9}, YieldArray{9, 9, 9}};
    data.TerrainRec = terrain("Plains", {}, first, second);
    RecordingList list;
    // An old entry has to disappear in every row, so the list is cleared even when the first
    // record cannot be read.
    list.addEntry("stale", 5);
    FillSpecialsList(p, data, list);
    QCOMPARE(list.clears, 1);
    QCOMPARE(list.entries, entries);
    // Copied into a list to match the type of the table's column.
    QCOMPARE(QList<int>(data.SpecialFST[0].begin(), data.SpecialFST[0].end()), column0);
    QCOMPARE(QList<int>(data.SpecialFST[1].begin(), data.SpecialFST[1].end()), column1);
    if (error)
        verifySingleReport(p, error, "FillSpecialsList");
    else
        QVERIFY(p.messages.empty());
}

void tst_loaders::loadersReadTheFileAfresh()
{
    FakePlatform p;
    p.writeFile("Terrain.dat", terrainFile({terrain("Hills", {1, 0, 0})}));
    TileData data;
    QVERIFY(GetTerrainRecord(p, data, 1));
    QCOMPARE(data.TerrainFST[Yield::Food], 1);
    // On a case-sensitive disk this is a second, empty file; reading it instead would run past the
    // end and return false.
    p.writeFile("terrain.DAT", QByteArray()); // another case: the exact name still wins
    QVERIFY(GetTerrainRecord(p, data, 1));
    // Removing the file and writing it anew gives the same name other content.
    QVERIFY(QFile::remove(QDir(p.dir()).filePath("Terrain.dat")));
    p.writeFile("Terrain.dat", terrainFile({terrain("Hills", {5, 0, 0})}));
    QVERIFY(GetTerrainRecord(p, data, 1));
    // A 5 in place of the earlier 1 shows that no record or open file is kept from one call to the
    // next.
    QCOMPARE(data.TerrainFST[Yield::Food], 5);
}

QTEST_GUILESS_MAIN(tst_loaders)
#include "tst_loaders.moc"
