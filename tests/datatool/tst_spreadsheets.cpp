// vellacort-data build on CSV files as spreadsheets save them (made by
// spreadsheets/make.sh from spreadsheets/source): what it says, and either the
// records of the source or the old files untouched.
#include "data/records.h"
#include "services/cp1252.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/fakeplatform.h"

#include <QTemporaryDir>

using namespace vellacort;
using namespace vellacort::test;

class tst_spreadsheets : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void changesSaid_data();
    void changesSaid();
};

// The files replaced: the shipped ones.
static QByteArray shipped(const char *name)
{
    return readFile(shippedDir() + "/" + name);
}

// The source renames Swamp (terrain 9) and Spice (special 17) of the shipped
// files; everything else is theirs.
static QByteArray renamed(const QByteArray &file, int length, int record, const QString &name)
{
    QByteArray bytes = file;
    // The name stands at the start of a record. Terrain 9 begins at byte 8 * 26 = 208 and special
    // 17 at 16 * 16 = 256. The padded name must fill exactly kNameLength bytes, or the records
    // after it would shift.
    bytes.replace((record - 1) * length, kNameLength, encodeCp1252(paddedName(name)));
    return bytes;
}

void tst_spreadsheets::build_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("said"); // before the files written
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("names"); // of terrain 9 and special 17 when built

    const QStringList source = {"Mar\u00e9cage", "\u00c9pices"};
    const QStringList utf16 = {"terrain.csv: read as UTF-16 (little-endian)",
                               "special.csv: read as UTF-16 (little-endian)"};
    const QStringList windows1252 = {"terrain.csv: not UTF-8 text, so read as Windows-1252",
                                     "special.csv: not UTF-8 text, so read as Windows-1252"};
    const QString twice = QStringLiteral(
        "encoded twice: the spreadsheet opened the file in another character set; open it again "
        "choosing UTF-8, or give --keep-names to keep the name as it is");
    const QStringList doubled = {
        "terrain.csv:10:1: Name \"Mar\u00c3\u00a9cage\" is probably \"Mar\u00e9cage\" " + twice,
        "special.csv:18:1: Name \"\u00c3\u2030pices\" is probably \"\u00c9pices\" " + twice,
        "vellacort-data: 2 problems, so no file was written"};

    QTest::newRow("LibreOffice, semicolons, quoted text")
        << "lo-semicolon" << QStringList{} << QStringList{} << QStringList{} << source;
    QTest::newRow("LibreOffice, tabs, UTF-16")
        << "lo-tab-utf16" << QStringList{} << utf16 << QStringList{} << source;
    QTest::newRow("LibreOffice, Windows-1252")
        << "lo-windows1252" << QStringList{} << windows1252 << QStringList{} << source;
    QTest::newRow("LibreOffice, an empty column and row more")
        << "lo-padded" << QStringList{} << QStringList{} << QStringList{} << source;
    QTest::newRow("LibreOffice, double-encoded")
        << "lo-double-encoded" << QStringList{} << QStringList{} << doubled << QStringList{};
    QTest::newRow("LibreOffice, double-encoded, kept")
        << "lo-double-encoded" << QStringList{"--keep-names"} << QStringList{} << QStringList{}
        << QStringList{"Mar\u00c3\u00a9cage", "\u00c3\u2030pices"};
    const QString marked = QStringLiteral(
        ":1:1: the first line starts with \"\u00ef\u00bb\u00bf\", the mark of a UTF-8 file read "
        "in another character set: the spreadsheet opened the file as Windows-1252 or the like; "
        "close it without saving, open the file again choosing the character set Unicode "
        "(UTF-8), and save it");
    QTest::newRow("LibreOffice, a UTF-8 mark read as Windows-1252")
        << "lo-mark-read-as-windows1252" << QStringList{} << QStringList{}
        << QStringList{"terrain.csv" + marked, doubled[0], "special.csv" + marked, doubled[1],
                       "vellacort-data: 4 problems, so no file was written"}
        << QStringList{};
    QTest::newRow("Gnumeric, commas")
        << "gnumeric-default" << QStringList{} << QStringList{} << QStringList{} << source;
    QTest::newRow("Gnumeric, semicolons, UTF-16 without a mark")
        << "gnumeric-semicolon-utf16" << QStringList{} << utf16 << QStringList{} << source;
    QTest::newRow("Gnumeric, tabs, Windows-1252, CRLF")
        << "gnumeric-tab-windows1252" << QStringList{} << windows1252 << QStringList{} << source;
    QTest::newRow("Gnumeric, double-encoded")
        << "gnumeric-double-encoded" << QStringList{} << QStringList{} << doubled << QStringList{};
}

void tst_spreadsheets::build()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, options);
    QFETCH(QStringList, said);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QString saved = QStringLiteral(VELLACORT_SPREADSHEETS "/") + folder;
    for (const char *name : {"terrain.csv", "special.csv"})
        writeFile(dir.filePath(name), readFile(saved + "/" + name));
    writeFile(dir.filePath("Terrain.dat"), shipped("Terrain.dat"));
    writeFile(dir.filePath("Special.dat"), shipped("Special.dat"));

    const ToolRun run = runTool(QStringList{"build"} + options, dir.path());
    QCOMPARE(run.errLines, problems);
    QStringList out = run.out.split(u'\n', Qt::SkipEmptyParts);
    if (problems.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        const QStringList changes = {
            "Terrain.dat: record 9, \"Swamp\": Name \"Swamp\" → \"" + names[0] + "\"",
            "Special.dat: record 17, \"Spice\": Name \"Spice\" → \"" + names[1] + "\"",
            "Terrain.dat: 1 record changed; Special.dat: 1 record changed"};
        const QStringList written = {"Terrain.dat: 11 records", "Special.dat: 21 records"};
        QCOMPARE(out, said + changes + written);
        QCOMPARE(readFile(dir.filePath("Terrain.dat")),
                 renamed(shipped("Terrain.dat"), TerrainRecord::kLength, 9, names[0]));
        QCOMPARE(readFile(dir.filePath("Special.dat")),
                 renamed(shipped("Special.dat"), SpecialRecord::kLength, 17, names[1]));
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(out, said);
        QCOMPARE(readFile(dir.filePath("Terrain.dat")), shipped("Terrain.dat"));
        QCOMPARE(readFile(dir.filePath("Special.dat")), shipped("Special.dat"));
    }
    QCOMPARE(filesIn(dir.path()),
             QStringList({"Special.dat", "Terrain.dat", "special.csv", "terrain.csv"}));
}

void tst_spreadsheets::changesSaid_data()
{
    QTest::addColumn<QString>("source"); // built first: the files replaced
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said"); // by build and by build --dry-run
    QTest::addColumn<QStringList>("errors");

    const QString asText = QStringLiteral(
        "; to keep it, open the CSV file again and in the import dialog set the type of the Name "
        "column to Text");
    const QString number = ": looks retyped by a spreadsheet, which read the name as a number";
    QTest::newRow("LibreOffice, default import options")
        << "source-typed" << "lo-default-import" << 0
        << QStringList{"Terrain.dat: record 4, \"007\": Name \"007\" → \"7\"" + number + asText,
                       "Terrain.dat: record 5, \"1e3\": Name \"1e3\" → \"1.00E+03\"" + number +
                           asText,
                       "Terrain.dat: record 6, \"1/2\": Name \"1/2\" → \"01/02/27\": looks "
                       "retyped by a spreadsheet, which read the name as a date" +
                           asText,
                       "Terrain.dat: record 7, \"5%\": Name \"5%\" → \"5.00%\": looks retyped by "
                       "a spreadsheet, which read the name as a percentage" +
                           asText,
                       "Terrain.dat: record 10, \"(5)\": Name \"(5)\" → \"-5\"" + number + asText,
                       "Terrain.dat: 5 records changed; Special.dat: nothing changed",
                       "Terrain.dat: 11 records",
                       "Special.dat: 21 records"}
        << QStringList{};
    // Every record after it moves up one: the window reads them by number.
    QTest::newRow("LibreOffice, a row emptied")
        << "source" << "lo-emptied-row" << 1
        << QStringList{"Terrain.dat: record 5, \"Hills\": Name \"Hills\" → \"Mountains\", Food 1 "
                       "→ 0, Shields 0 → 1, IrrigationBonus 1 → 0, MiningBonus 3 → 2, "
                       "FirstSpecial 8 → 10, SecondSpecial 9 → 11",
                       "Terrain.dat: record 6, \"Mountains\": Name \"Mountains\" → \"Tundra\", "
                       "Food 0 → 1, Shields 1 → 0, IrrigationBonus 0 → 1, MiningBonus 2 → 0, "
                       "FirstSpecial 10 → 12, SecondSpecial 11 → 13",
                       "Terrain.dat: record 7, \"Tundra\": Name \"Tundra\" → \"Glacier\", Food 1 "
                       "→ 0, IrrigationBonus 1 → 0, MiningBonus 0 → 1, FirstSpecial 12 → 14, "
                       "SecondSpecial 13 → 15",
                       "Terrain.dat: record 8, \"Glacier\": Name \"Glacier\" → \"Mar\u00e9cage\", "
                       "Food 0 → 1, MiningBonus 1 → 0, FirstSpecial 14 → 16, SecondSpecial 15 → 17",
                       "Terrain.dat: record 9, \"Mar\u00e9cage\": Name \"Mar\u00e9cage\" → "
                       "\"Jungle\", FirstSpecial 16 → 18, SecondSpecial 17 → 19",
                       "Terrain.dat: record 10, \"Jungle\": Name \"Jungle\" → \"Ocean\", Trade 0 "
                       "→ 2, FirstSpecial 18 → 20, SecondSpecial 19 → 21",
                       "Terrain.dat: record 11, \"Ocean\", removed",
                       "Terrain.dat: 6 records changed, 1 removed; Special.dat: nothing changed"}
        << QStringList{"terrain.csv:6: an empty row: the records after it would move up one, "
                       "and the window needs 11 terrain records",
                       "vellacort-data: 1 problem, so no file was written"};
    QTest::newRow("LibreOffice, two rows emptied")
        << "source" << "lo-emptied-two-rows" << 1
        << QStringList{"Terrain.dat: record 5, \"Hills\": Name \"Hills\" → \"Mountains\", Food 1 "
                       "→ 0, Shields 0 → 1, IrrigationBonus 1 → 0, MiningBonus 3 → 2, "
                       "FirstSpecial 8 → 10, SecondSpecial 9 → 11",
                       "Terrain.dat: record 6, \"Mountains\": Name \"Mountains\" → \"Tundra\", "
                       "Food 0 → 1, Shields 1 → 0, IrrigationBonus 0 → 1, MiningBonus 2 → 0, "
                       "FirstSpecial 10 → 12, SecondSpecial 11 → 13",
                       "Terrain.dat: record 7, \"Tundra\": Name \"Tundra\" → \"Glacier\", Food 1 "
                       "→ 0, IrrigationBonus 1 → 0, MiningBonus 0 → 1, FirstSpecial 12 → 14, "
                       "SecondSpecial 13 → 15",
                       "Terrain.dat: record 8, \"Glacier\": Name \"Glacier\" → \"Jungle\", "
                       "Food 0 → 1, MiningBonus 1 → 0, FirstSpecial 14 → 18, SecondSpecial 15 → 19",
                       "Terrain.dat: record 9, \"Mar\u00e9cage\": Name \"Mar\u00e9cage\" → "
                       "\"Ocean\", Trade 0 → 2, FirstSpecial 16 → 20, SecondSpecial 17 → 21",
                       "Terrain.dat: record 10, \"Jungle\", removed",
                       "Terrain.dat: record 11, \"Ocean\", removed",
                       "Terrain.dat: 5 records changed, 2 removed; Special.dat: nothing changed"}
        << QStringList{"terrain.csv:6: an empty row: the records after it would move up one, "
                       "and the window needs 11 terrain records",
                       "terrain.csv:10: an empty row: the records after it would move up one, "
                       "and the window needs 11 terrain records",
                       "vellacort-data: 2 problems, so no file was written"};
}

// A spreadsheet's changes to what dump wrote, said before anything is
// written: --dry-run says what build says, and writes nothing.
void tst_spreadsheets::changesSaid()
{
    QFETCH(QString, source);
    QFETCH(QString, saved);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);
    QFETCH(QStringList, errors);
    QTemporaryDir dir;
    const auto copy = [&](const QString &folder) {
        for (const char *name : {"terrain.csv", "special.csv"})
            writeFile(dir.filePath(name),
                      readFile(QStringLiteral(VELLACORT_SPREADSHEETS "/") + folder + "/" + name));
    };
    copy(source);
    QCOMPARE(runTool({"build"}, dir.path()).exitCode, 0);
    const QByteArray terrainDat = readFile(dir.filePath("Terrain.dat"));
    const QByteArray specialDat = readFile(dir.filePath("Special.dat"));
    copy(saved);

    const QString dryRun = "vellacort-data: --dry-run, so no file was written";
    ToolRun run = runTool({"build", "--dry-run"}, dir.path());
    QCOMPARE(run.errLines, errors);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
             exitCode == 0 ? said + QStringList{dryRun} : said);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), terrainDat);
    QCOMPARE(readFile(dir.filePath("Special.dat")), specialDat);

    run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, errors);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")) == terrainDat, exitCode != 0);
    QCOMPARE(readFile(dir.filePath("Special.dat")), specialDat);
    QCOMPARE(filesIn(dir.path()),
             QStringList({"Special.dat", "Terrain.dat", "special.csv", "terrain.csv"}));
}

QTEST_GUILESS_MAIN(tst_spreadsheets)
#include "tst_spreadsheets.moc"
