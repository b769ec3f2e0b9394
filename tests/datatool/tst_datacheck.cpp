// vellacort-data check and table, run as a user runs them.
#include "data/records.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <set>

using namespace vellacort;
using namespace vellacort::test;

// Runs the tool on prepared folders and compares its exit code and printed text with exact
// expectations. The check cases hold both files as byte arrays, made mostly by elevenTerrains()
// with a few fields changed, and check() writes them to a temporary folder before the run. The
// table cases go through table(), which splits the output into a Table whose columns are then
// addressed by number. Those numbers rest on the header compared in tableHasEveryChoiceOnce(), so
// a new or moved column means changing the indexes in the other table tests too.
class tst_datacheck : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the two by name: check() runs once for each row that check_data() adds, and
    // tableShowsWhatTheWindowShows() works the same way.
    void check_data();
    void check();
    void tableHasEveryChoiceOnce();
    void tableShowsWhatTheWindowShows_data();
    void tableShowsWhatTheWindowShows();
    void tableFilters();
    void tableSaysOverflow();
};

// Eleven plain terrains with one special each, and `change` applied.
static QByteArray elevenTerrains(const std::function<void(QList<TerrainRecord> &)> &change = {})
{
    QList<TerrainRecord> records;
    for (int n = 1; n <= 11; ++n)
        records << terrain(QStringLiteral("T%1").arg(n), {1, 1, 1}, 1, 0);
    // The change comes before encoding, so it may add records as well as alter fields. The default
    // is an empty std::function, which would throw if called.
    if (change) change(records);
    QByteArray bytes;
    for (const TerrainRecord &r : records)
        bytes += encodeTerrainRecord(r);
    return bytes;
}

// Fish is record 1 and Whales record 2, so the messages below give 1 to 2 as the allowed numbers.
// Terrains refer to specials by this position, counted from 1.
static const QByteArray kTwoSpecials =
    specialFile({special("Fish", 2, 0, 0), special("Whales", 1, 1, 0)});

void tst_datacheck::check_data()
{
    QTest::addColumn<QByteArray>("terrainDat");
    QTest::addColumn<QByteArray>("specialDat");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");
    const QString farmRules = QStringLiteral(
        "so the calculation gives it the general rules: with Farm checked, no works multiplier "
        "applies");

    QTest::newRow("shipped") << readFile(shippedDir() + "/Terrain.dat")
                             << readFile(shippedDir() + "/Special.dat") << 0 << QStringList{}
                             << "no problems found";
    QTest::newRow("short and partial")
        << elevenTerrains().first(8 * 26 + 5) << kTwoSpecials << 1
        << QStringList{"Terrain.dat:9:1: error: record 9 has only 5 of its 26 bytes",
                       "Terrain.dat:9:1: error: records 9 to 11 are missing: the window lists "
                       "records 1 to 11"}
        << "2 errors, 0 warnings";
    QTest::newRow("specials past Special.dat")
        << elevenTerrains([](auto &r) {
               r[1].FirstSpecial = 3;
               r[4].SecondSpecial = -2;
           })
        << kTwoSpecials + "partial" << 1
        << QStringList{"Terrain.dat:2:23: error: record 2: FirstSpecial 3 names no record of "
                       "Special.dat, which allows 1 to 2",
                       "Terrain.dat:5:25: error: record 5: SecondSpecial -2 names no record of "
                       "Special.dat, which allows 0 (none) or 1 to 2",
                       "Special.dat:3:1: error: record 3 has only 7 of its 16 bytes"}
        << "3 errors, 0 warnings";
    QTest::newRow("odd names warn only")
        << elevenTerrains([](auto &r) {
               r[6].Name = r[2].Name;
               r[7].SecondSpecial = 1;
               r[9].Name = paddedName(QStringLiteral("Jun") + QChar(0x0d) + "gle");
           })
        << specialFile(
               {special("Fish", 2, 0, 0), special(QStringLiteral("Wh") + QChar(0x1b), 1, 1, 0)})
        << 0
        << QStringList{"Terrain.dat:7:1: warning: record 7 has the same name as record 3, \"T3\"",
                       "Terrain.dat:8:25: warning: record 8: both specials are named \"Fish\"",
                       "Terrain.dat:10:4: warning: record 10: the name holds byte 0x0D, which is "
                       "not printable Windows-1252 text",
                       "Special.dat:2:3: warning: record 2: the name holds byte 0x1B, which is "
                       "not printable Windows-1252 text"}
        << "0 errors, 4 warnings";
    QTest::newRow("names the calculation does not know as they look")
        << elevenTerrains([](auto &r) {
               r[2].Name = paddedName(QStringLiteral("Grassland\u00a0"));
               r[4].Name = paddedName("hills");
               r[5].Name = paddedName("  Ocean");
               r[7].Name = paddedName("OCEAN");
               r[8].Name = paddedName("Plai ns");
           })
        << specialFile({special(" Fish", 2, 0, 0), special("Whales", 1, 1, 0)}) << 0
        << QStringList{"Terrain.dat:3:10: warning: record 3: the name \"Grassland\u00a0\" is not "
                       "\"Grassland\": it holds U+00A0, white space other than a plain space, " +
                           farmRules,
                       "Terrain.dat:5:1: warning: record 5: the name \"hills\" is not \"Hills\" in "
                       "letter case, " +
                           farmRules,
                       "Terrain.dat:6:1: warning: record 6: the name \"  Ocean\" starts with "
                       "spaces: the window lists it with them, ahead of the names without, and "
                       "the calculation ignores them",
                       "Terrain.dat:8:1: warning: record 8: the name \"OCEAN\" is not \"Ocean\" in "
                       "letter case, so the calculation gives it the general rules: a river adds "
                       "Trade, pollution halves it, and Harbor and Offshore Platform add nothing",
                       "Special.dat:1:1: warning: record 1: the name \" Fish\" starts with spaces: "
                       "the window lists it with them, ahead of the names without"}
        << "0 errors, 5 warnings";
    QTest::newRow("records never listed")
        << elevenTerrains([](auto &r) { r << r[0] << r[0]; }) << kTwoSpecials << 0
        << QStringList{"Terrain.dat:12:1: warning: records 12 to 13 are never listed: the window "
                       "lists records 1 to 11"}
        << "0 errors, 1 warning";
    // The first overflowing choice in table order: Superhwy multiplies the
    // Trade long before anything else comes near the limit.
    QTest::newRow("overflow")
        << elevenTerrains([](auto &r) { r[3] = terrain("Swamp", {0, 0, 32766}, 1, 0); })
        << kTwoSpecials << 1
        << QStringList{"Terrain.dat:4:1: error: record 4, Swamp, overflows with no special, "
                       "Superhwy, government \"Democracy, Republic\""}
        << "1 error, 0 warnings";
    QTest::newRow("Special.dat missing")
        << elevenTerrains() << QByteArray() << 1 << QStringList{"Special.dat: error: not found"}
        << "1 error, 0 warnings";
}

void tst_datacheck::check()
{
    QFETCH(QByteArray, terrainDat);
    QFETCH(QByteArray, specialDat);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);
    QTemporaryDir dir;
    writeFile(dir.filePath("TERRAIN.DAT"), terrainDat); // found as the window finds it
    if (!specialDat.isNull()) writeFile(dir.filePath("special.dat"), specialDat);
    // The folder is an argument of the command here, and the run is given the root path. The table
    // tests do the reverse and pass the folder as the second argument of runTool().
    ToolRun run = runTool({"check", dir.path()}, QDir::rootPath());
    // The messages carry the temporary path and the file names as written above, in their odd
    // letter case. Both are brought back to the usual form so that the expected lines can be fixed
    // text. The replacement alters run.errLines itself, which is why run is not const.
    QCOMPARE(run.errLines.replaceInStrings(dir.path() + "/", QString())
                 .replaceInStrings("TERRAIN.DAT", "Terrain.dat")
                 .replaceInStrings("special.dat", "Special.dat"),
             expected);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out.trimmed().split(u'\n').last(), summary);
}

struct Table {
    QStringList header;
    QList<QStringList> rows;
};

// The table's only quoted field is the government caption, which holds commas.
static QStringList fieldsOf(const QString &line)
{
    // A line with one quoted field splits into three parts; the header has no quotes and takes the
    // plain split. In Hills,,0,1,0,1,1,0,1,0,0,0,"Despotism, (Anarchy)",1,2,0 the first part loses
    // its last comma and the last part its first, giving 12 + 1 + 3 = 16 fields. Empty fields are
    // kept, so a row without a special still has its second column.
    const QStringList parts = line.split(u'"');
    if (parts.size() != 3) return line.split(u',');
    return parts[0].chopped(1).split(u',') + QStringList{parts[1]} + parts[2].mid(1).split(u',');
}

static Table table(const QStringList &arguments, const QString &dir)
{
    const ToolRun run = runTool(QStringList{"table"} + arguments, dir);
    // The QtTest macros leave the function with a bare return, which a function returning a Table
    // cannot do. A failed run therefore ends the whole test program, and a test that expects
    // failure must call runTool() itself.
    if (run.exitCode != 0) qFatal("table failed: %s", qPrintable(run.errLines.join(u'\n')));
    Table t;
    for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (t.header.isEmpty())
            t.header = fieldsOf(line);
        else
            t.rows << fieldsOf(line);
    }
    return t;
}

// One row for each special (or none), River, Polluted, box combination the
// rules allow and government: the boxes obey the three rules, no choice comes
// twice, and so the count is every such combination.
void tst_datacheck::tableHasEveryChoiceOnce()
{
    int consistentBoxes = 0;
    // Bits 0 to 4 are the boxes the rules tie together; the other three are free. Irrigation,
    // Mining and Farm allow 4 combinations, Road and Railroad 3, and the free boxes 8, so the loop
    // counts 4 * 3 * 8 = 96.
    for (unsigned m = 0; m < 256; ++m) {
        const bool irrigation = m & 1, mining = m & 2, road = m & 4, farm = m & 8,
                   railroad = m & 16;
        consistentBoxes += !(irrigation && mining) && (!farm || irrigation) && (!railroad || road);
    }
    const QByteArray terrains = readFile(shippedDir() + "/Terrain.dat");
    int specialChoices = 0;
    // A terrain offers no special, its first special and, when SecondSpecial is not 0, its second:
    // two or three choices.
    for (int n = 0; n < 11; ++n)
        specialChoices +=
            1 + 1 +
            (decodeTerrainRecord(QByteArrayView(terrains).sliced(n * 26, 26)).SecondSpecial != 0);

    const Table t = table({}, shippedDir());
    QCOMPARE(t.header,
             QStringList({"Terrain", "Special", "River", "Polluted", "Irrigation", "Mining", "Road",
                          "Farm", "Railroad", "Superhwy", "Harbor", "Offshore Platform",
                          "Government", "Food", "Shields", "Trade"}));
    QCOMPARE(t.rows.size(), specialChoices * 2 * 2 * consistentBoxes * 3);
    std::set<QStringList> choices;
    for (const QStringList &row : t.rows) {
        // Must come before the lambda below reads columns by number, since a shorter row would be
        // indexed out of range.
        QCOMPARE(row.size(), 16);
        const auto on = [&](int column) { return row[column] == "1"; };
        QVERIFY2(!(on(4) && on(5)) && (!on(7) || on(4)) && (!on(8) || on(6)),
                 qPrintable(row.join(u',')));
        // The first 13 columns are the choice and the last three its figures. Leaving the figures
        // out of the key catches a choice that is printed twice with different results.
        QVERIFY(choices.insert(row.mid(0, 13)).second);
    }
}

void tst_datacheck::tableShowsWhatTheWindowShows_data()
{
    // Terrain to government as the table writes them (River, Polluted, then
    // the eight boxes), and the figures.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("figures");
    // The worked examples of the calculation; their record values are the
    // shipped terrains' (Hills' irrigation bonus aside, unused there).
    QTest::newRow("Grassland, example A") << "Grassland||1|0|1|0|1|1|0|1|0|0|Democracy, Republic"
                                          << "4|0|5";
    QTest::newRow("Ocean, example B")
        << "Ocean||1|0|1|0|1|1|1|1|1|0|Communism, Fundamentalism, Monarchy"
        << "2|0|2";
    // Differs from the row before only in Farm, the eighth field: without it Trade is 3 instead of
    // 2.
    QTest::newRow("Ocean, example B without Farm")
        << "Ocean||1|0|1|0|1|0|1|1|1|0|Communism, Fundamentalism, Monarchy"
        << "2|0|3";
    QTest::newRow("Hills, example C") << "Hills||0|1|0|1|1|0|1|0|0|0|Despotism, (Anarchy)"
                                      << "1|2|0";
    QTest::newRow("Desert with Oasis")
        << "Desert|Oasis|0|0|0|0|0|0|0|0|0|0|Communism, Fundamentalism, Monarchy"
        << "3|1|0";
    QTest::newRow("Ocean's second special and Offshore Platform")
        << "Ocean|Whales|0|0|0|0|0|0|0|0|0|1|Communism, Fundamentalism, Monarchy"
        << "2|2|2";
}

void tst_datacheck::tableShowsWhatTheWindowShows()
{
    QFETCH(QString, choice);
    QFETCH(QString, figures);
    // Static, so the full table is made once and serves all the data rows.
    static const Table t = table({}, shippedDir());
    const QStringList wanted = choice.split(u'|');
    const auto row = std::find_if(t.rows.begin(), t.rows.end(),
                                  [&](const QStringList &r) { return r.mid(0, 13) == wanted; });
    // Stops the test before the iterator is used when no row matches, for example after a caption
    // has changed.
    QVERIFY(row != t.rows.end());
    QCOMPARE(row->mid(13), figures.split(u'|'));
}

void tst_datacheck::tableFilters()
{
    // The values differ in letter case from the names in the table, and one government name
    // selects the whole caption that holds it. A repeated option adds to the selection, in its
    // long or short form.
    const Table t =
        table({"-t", "ocean", "--government", "REPUBLIC", "-g", "anarchy"}, shippedDir());
    // Ocean has 3 special choices, then 2 for River, 2 for Polluted, 96 box combinations and 2
    // governments: 2304 rows.
    QCOMPARE(t.rows.size(), 3 * 2 * 2 * 96 * 2);
    for (const QStringList &row : t.rows) {
        QCOMPARE(row[0], QStringLiteral("Ocean"));
        QVERIFY(row[12] == "Democracy, Republic" || row[12] == "Despotism, (Anarchy)");
    }
    const ToolRun run = runTool({"table", "-t", "Beach"}, shippedDir());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errLines, QStringList({"vellacort-data: no terrain of Terrain.dat is named "
                                        "\"Beach\"; its terrains are Desert, Plains, Grassland, "
                                        "Forest, Hills, Mountains, Tundra, Glacier, Swamp, Jungle, "
                                        "Ocean"}));
}

void tst_datacheck::tableSaysOverflow()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Terrain.dat"),
              elevenTerrains([](auto &r) { r[0] = terrain("Edge", {0, 0, 32766}, 1, 0); }));
    writeFile(dir.filePath("Special.dat"), kTwoSpecials);
    const Table t = table({"-t", "Edge", "-g", "communism"}, dir.path());
    const auto figures = [&](const QString &river) {
        for (const QStringList &row : t.rows)
            if (row[1].isEmpty() && row[2] == river && row.mid(3, 9).join(QString()) == "000000000")
                return row.mid(13);
        return QStringList();
    };
    QCOMPARE(figures("0"), QStringList({"0", "0", "32766"}));
    QCOMPARE(figures("1"), QStringList({"overflow", "overflow", "overflow"}));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_datacheck)
#include "tst_datacheck.moc"
