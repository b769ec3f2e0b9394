// vellacort-data build, dump and its command line, run as a user runs it.
#include "data/records.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(vellacort::TerrainRecord)

using namespace vellacort;
using namespace vellacort::test;

class tst_databuild : public QObject {
    Q_OBJECT
private slots:
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void acceptedInput_data();
    void acceptedInput();
    void shippedDataRoundTrip();
    void dumpRefuses_data();
    void dumpRefuses();
    void dumpNeverOverwrites();
    void usage_data();
    void usage();
    void optionsBeforeOrAfterTheCommand_data();
    void optionsBeforeOrAfterTheCommand();
};

static const QByteArray kHeader =
    "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,SecondSpecial\n";
static const QByteArray kNamedHeader =
    QByteArray(kHeader).replace("\n", ",FirstSpecialName,SecondSpecialName\n");
static const QByteArray kTerrains = kHeader + "Ocean,1,0,2,0,0,0,1,2\nHills,1,0,0,0,3,0,1,0\n";
static const QByteArray kSpecials = "Name,Food,Shields,Trade\nFish,2,0,0\nWhales,1,1,0\n";
static const QByteArray kOldTerrain = "old terrain bytes";
static const QByteArray kOldSpecial = "old special bytes";
static const QByteArray kAbsent; // a null array: no such file

static QByteArray utf16le(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

static QByteArray utf16be(const QByteArray &utf8)
{
    QByteArray bytes = utf16le(utf8);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

static QString summary(int problems)
{
    return QStringLiteral("vellacort-data: %1 %2, so no file was written")
        .arg(problems)
        .arg(problems == 1 ? "problem" : "problems");
}

void tst_databuild::badInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("terrainCsv");
    QTest::addColumn<QByteArray>("specialCsv");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("said"); // on standard output: how a file was read
    const QString range = QStringLiteral("is not a whole number from -32768 to 32767");
    const QString printable = QStringLiteral("a name is printable Windows-1252 text");
    const QString sorted = QStringLiteral("if special.csv was sorted, correct the number");
    const QString twice = QStringLiteral(
        "encoded twice: the spreadsheet opened the file in another character set; open it again "
        "choosing UTF-8, or give --keep-names to keep the name as it is");

    QTest::newRow("wrong number of fields")
        << kHeader + "Ocean,1,0,2,0,0,0,1\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: wrong number of fields: 8 where 9 are needed, Name to "
                       "SecondSpecial"}
        << QStringList{};
    QTest::newRow("not a whole number")
        << kHeader + "Ocean,1.5,0,2,0,0,0,1,2\n"
        << kSpecials << QStringList{"terrain.csv:2:7: Food \"1.5\" " + range} << QStringList{};
    QTest::newRow("out of range, both ends")
        << kHeader + "Ocean,1,-32769,32768,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:9: Shields \"-32769\" " + range,
                       "terrain.csv:2:16: Trade \"32768\" " + range}
        << QStringList{};
    QTest::newRow("empty number") << kHeader + "Ocean,1,0,2,,0,0,1,2\n"
                                  << kSpecials
                                  << QStringList{"terrain.csv:2:13: IrrigationBonus \"\" " + range}
                                  << QStringList{};
    QTest::newRow("name too long") << kHeader + "Grasslands!,1,0,2,0,0,0,1,2\n"
                                   << kSpecials
                                   << QStringList{"terrain.csv:2:1: Name \"Grasslands!\" has 11 "
                                                  "characters; a name has at most 10"}
                                   << QStringList{};
    QTest::newRow("name outside Windows-1252")
        << kHeader + "Fish\xe2\x9c\x93,1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: Name holds \"\u2713\" (U+2713), which is not in "
                       "Windows-1252; " +
                       printable}
        << QStringList{};
    QTest::newRow("byte-order mark in a name")
        << kHeader + "\xef\xbb\xbfOcean,1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: Name holds \"\ufeff\" (U+FEFF), which is not in "
                       "Windows-1252; " +
                       printable}
        << QStringList{};
    QTest::newRow("control character in a name")
        << kHeader + "\"Fi\tsh\",1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: Name holds U+0009, a control character; " + printable}
        << QStringList{};
    QTest::newRow("not UTF-8: read as Windows-1252")
        << kHeader + "Caf\xe9 du Nord,1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: Name \"Caf\u00e9 du Nord\" has 12 characters; a name has "
                       "at most 10"}
        << QStringList{"terrain.csv: not UTF-8 text, so read as Windows-1252"};
    QTest::newRow("double-encoded name")
        << kHeader + "Pr\xc3\x83\xc2\xa9s,1,0,2,0,0,0,1,2\nD\xc3\x83\xe2\x80\xa1"
                     "a,1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: Name \"Pr\u00c3\u00a9s\" is probably \"Pr\u00e9s\" " +
                           twice,
                       "terrain.csv:3:1: Name \"D\u00c3\u2021a\" is probably \"D\u00c7a\" " + twice}
        << QStringList{};
    QTest::newRow("semicolons")
        << QByteArray(kHeader).replace(',', ';') +
               "Ocean;x;0;2;0;0;0;1;2\n\"Hills\",1;0;0;0;3;0;1;0\n"
        << kSpecials
        << QStringList{"terrain.csv:2:7: Food \"x\" " + range,
                       "terrain.csv:3:8: only a semicolon or the end of the line may follow a "
                       "closing quote"}
        << QStringList{};
    QTest::newRow("UTF-16 with a broken surrogate pair")
        << utf16le(kHeader) + QByteArray("\x00\xd8O\x00", 4) + utf16le("cean,1,0,2,0,0,0,1,2\n")
        << kSpecials
        << QStringList{"terrain.csv:2:1: is not valid UTF-16 (little-endian) text: U+D800 is half "
                       "of a surrogate pair, without the other half; save the file as UTF-8"}
        << QStringList{"terrain.csv: read as UTF-16 (little-endian)"};
    // A byte missing puts every character after it out of step: the lines
    // from there on are not read.
    const QByteArray ocean = "Ocean,1,0,2,0,0,0,1,2\n";
    QTest::newRow("UTF-16, a byte missing")
        << utf16le(kHeader + ocean) + utf16le(ocean).remove(4, 1) + utf16le(ocean) << kSpecials
        << QStringList{"terrain.csv:3:3: is not valid UTF-16 (little-endian) text: the file has an "
                       "odd number of bytes: a byte is missing, and from here on its characters "
                       "are out of step; save the file as UTF-8"}
        << QStringList{"terrain.csv: read as UTF-16 (little-endian)"};
    QTest::newRow("UTF-16, a byte too many")
        << utf16be(kTerrains) + "\n"
        << kSpecials
        << QStringList{"terrain.csv:4:1: is not valid UTF-16 (big-endian) text: the file has an "
                       "odd "
                       "number of bytes, its last one half a character; save the file as UTF-8"}
        << QStringList{"terrain.csv: read as UTF-16 (big-endian)"};
    QTest::newRow("a UTF-8 byte-order mark before a UTF-16 one")
        << "\xef\xbb\xbf\xff\xfe" + utf16le(kTerrains) << kSpecials
        << QStringList{"terrain.csv:1:1: starts with two byte-order marks, one of UTF-8 and one of "
                       "UTF-16 (little-endian); it was read as UTF-16 (little-endian): save the "
                       "file as UTF-8"}
        << QStringList{"terrain.csv: read as UTF-16 (little-endian)"};
    QTest::newRow("the header separated by semicolons, the records by commas")
        << QByteArray(kTerrains).replace(',', ';').replace(";1;0;2;0;0;0;1;2\n",
                                                           ",1,0,2,0,0,0,1,2\n")
        << QByteArray(kSpecials).replace("Name,Food,Shields,Trade", "Name\tFood\tShields\tTrade")
        << QStringList{"terrain.csv:2:1: the fields of this line are separated by commas, those of "
                       "the header by semicolons: save the file with one separator",
                       "special.csv:2:1: the fields of this line and 1 more are separated by "
                       "commas, those of the header by tabs: save the file with one separator"}
        << QStringList{};
    // A column counts characters, whatever the file is saved in: one beyond
    // U+FFFF is one.
    const QByteArray emoji = kHeader + "Ocean,\xf0\x9f\x98\x80,x,2,0,0,0,1,2\n";
    const QStringList emojiColumns = {"terrain.csv:2:7: Food \"\U0001F600\" " + range,
                                      "terrain.csv:2:9: Shields \"x\" " + range};
    QTest::newRow("a character beyond U+FFFF, UTF-8")
        << emoji << kSpecials << emojiColumns << QStringList{};
    QTest::newRow("a character beyond U+FFFF, UTF-16")
        << utf16le(emoji) << kSpecials << emojiColumns
        << QStringList{"terrain.csv: read as UTF-16 (little-endian)"};
    // However many marks a file was saved with, they are no part of its header.
    QTest::newRow("three byte-order marks")
        << "\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf" + kHeader + "Ocean,1.5,0,2,0,0,0,1,2\n"
        << kSpecials << QStringList{"terrain.csv:2:7: Food \"1.5\" " + range} << QStringList{};
    QTest::newRow("empty last field, at its own column")
        << kHeader + "Grassland,2,0,0,1,0,1,1,\n"
        << kSpecials << QStringList{"terrain.csv:2:25: SecondSpecial \"\" " + range}
        << QStringList{};
    QTest::newRow("what a spreadsheet adds is no field")
        << QByteArray(kHeader).replace("\n", ",,\n") + "Ocean,x,0,2,0,0,0,1,2,,\n,,,,,,,,,,\n"
        << kSpecials << QStringList{"terrain.csv:2:7: Food \"x\" " + range} << QStringList{};
    QTest::newRow("first special past special.csv")
        << kHeader + "Ocean,1,0,2,0,0,0,3,0\n"
        << kSpecials
        << QStringList{"terrain.csv:2:19: FirstSpecial 3 names no record of special.csv, which "
                       "allows 1 to 2"}
        << QStringList{};
    QTest::newRow("first special 0") << kHeader + "Ocean,1,0,2,0,0,0,0,0\n"
                                     << kSpecials
                                     << QStringList{"terrain.csv:2:19: FirstSpecial 0 names no "
                                                    "record of special.csv, which allows 1 to 2"}
                                     << QStringList{};
    QTest::newRow("second special negative")
        << kHeader + "Ocean,1,0,2,0,0,0,1,-1\n"
        << kSpecials
        << QStringList{"terrain.csv:2:21: SecondSpecial -1 names no record of special.csv, which "
                       "allows 0 (none) or 1 to 2"}
        << QStringList{};
    QTest::newRow("empty file")
        << QByteArray("") << kSpecials
        << QStringList{"terrain.csv:1:1: the file is empty: it needs the header line "
                       "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,"
                       "SecondSpecial and one line for each record"}
        << QStringList{};
    QTest::newRow("header and no record")
        << kHeader + "Hills,1,0,0,0,3,0,1,0\n"
        << QByteArray("Name,Food,Shields,Trade\r\n")
        << QStringList{"terrain.csv:2:19: FirstSpecial 1 names no record of special.csv, which has "
                       "no record",
                       "special.csv:2:1: no records: each line after the header is one record"}
        << QStringList{};
    QTest::newRow("missing header")
        << QByteArray("Ocean,1,0,2,0,0,0,1,2\nHills,1,0,0,0,3,0,1,0\n") << kSpecials
        << QStringList{"terrain.csv:1:1: the first line is not the header: found "
                       "\"Ocean,1,0,2,0,0,0,1,2\", expected \"" +
                       kHeader.trimmed() +
                       "\", with or without FirstSpecialName,SecondSpecialName after it"}
        << QStringList{};
    QTest::newRow("header not the one expected")
        << QByteArray(kHeader).replace("Shields", "Shield") + "Ocean,1,0,2,0,0,0,1,2\n"
        << kSpecials
        << QStringList{"terrain.csv:1:1: the first line is not the header: found "
                       "\"Name,Food,Shield,Trade,IrrigationBonus,MiningBonus,RoadBonus,"
                       "FirstSpecial,"
                       "SecondSpecial\", expected \"" +
                       kHeader.trimmed() +
                       "\", with or without FirstSpecialName,SecondSpecialName after it"}
        << QStringList{};
    QTest::newRow("comma in an unquoted name")
        << kHeader + "Rich,Hills,1,0,0,0,3,0,1,0\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: wrong number of fields: 10 where 9 are needed, Name to "
                       "SecondSpecial"}
        << QStringList{};
    QTest::newRow("quote in an unquoted name")
        << kHeader + "Hi\"lls,1,0,0,0,3,0,1,0\n"
        << kSpecials
        << QStringList{"terrain.csv:2:3: a quote inside an unquoted field: put the field in quotes "
                       "and double each quote in it"}
        << QStringList{};
    QTest::newRow("text after a closing quote")
        << kHeader + "\"Hills\"x,1,0,0,0,3,0,1,0\n"
        << kSpecials
        << QStringList{"terrain.csv:2:8: only a comma or the end of the line may follow a closing "
                       "quote"}
        << QStringList{};
    QTest::newRow("quote never closed")
        << kHeader + "Ocean,1,0,2,0,0,0,1,2\n\"Hills,1,0,0,0,3,0,1,0\n"
        << kSpecials
        << QStringList{"terrain.csv:3:1: a quoted field is not closed: its closing quote is "
                       "missing"}
        << QStringList{};
    QTest::newRow("special names beside the numbers, after sorting special.csv")
        << kNamedHeader + "Ocean,1,0,2,0,0,0,1,2,Fish,Whales\nHills,1,0,0,0,3,0,2,0,Coal,\n"
                          "Swamp,1,0,0,0,0,0,1,0,Fish,Fish\n"
        << QByteArray("Name,Food,Shields,Trade\nWhales,1,1,0\nFish,2,0,0\n")
        << QStringList{"terrain.csv:2:23: FirstSpecial 1 is \"Whales\" in special.csv, but "
                       "FirstSpecialName is \"Fish\", record 2 of special.csv; " +
                           sorted,
                       "terrain.csv:2:28: SecondSpecial 2 is \"Fish\" in special.csv, but "
                       "SecondSpecialName is \"Whales\", record 1 of special.csv; " +
                           sorted,
                       "terrain.csv:3:23: FirstSpecial 2 is \"Fish\" in special.csv, but "
                       "FirstSpecialName is \"Coal\", which special.csv does not have; " +
                           sorted,
                       "terrain.csv:4:23: FirstSpecial 1 is \"Whales\" in special.csv, but "
                       "FirstSpecialName is \"Fish\", record 2 of special.csv; " +
                           sorted,
                       "terrain.csv:4:28: SecondSpecial 0 names no special, but SecondSpecialName "
                       "is \"Fish\", record 2 of special.csv; " +
                           sorted}
        << QStringList{};
    QTest::newRow("special line") << kTerrains
                                  << QByteArray("Name,Food,Shields,Trade\nFish,2,0\nWhales,1,1,0\n")
                                  << QStringList{"special.csv:2:1: wrong number of fields: 3 where "
                                                 "4 are needed, Name to Trade"}
                                  << QStringList{};
    QTest::newRow("every problem at once, in line order")
        << kHeader + "Ocean,x,0,2,0,0,0,1,2\n\"Hi\"lls\",1,0,0,0,3,0,9,0\nHills,1,0,0,0,3,0,9,0\n"
        << QByteArray("Name,Food,Shields,Trade\nFish,2,0,0\nWhales,1,1,99999\n")
        << QStringList{"terrain.csv:2:7: Food \"x\" " + range,
                       "terrain.csv:3:5: only a comma or the end of the line may follow a closing "
                       "quote",
                       "terrain.csv:4:19: FirstSpecial 9 names no record of special.csv, which "
                       "allows 1 to "
                       "2",
                       "special.csv:3:12: Trade \"99999\" " + range}
        << QStringList{};
    QTest::newRow("special.csv missing")
        << kTerrains << kAbsent << QStringList{"special.csv: not found"} << QStringList{};
}

// Nothing is written on bad input: both old files stay byte for byte, and no
// temporary file is left.
void tst_databuild::badInputChangesNothing()
{
    QFETCH(QByteArray, terrainCsv);
    QFETCH(QByteArray, specialCsv);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QStringList before = {"Special.dat", "Terrain.dat", "terrain.csv"};
    writeFile(dir.filePath("terrain.csv"), terrainCsv);
    if (!specialCsv.isNull()) {
        writeFile(dir.filePath("special.csv"), specialCsv);
        before << "special.csv";
    }
    writeFile(dir.filePath("Terrain.dat"), kOldTerrain);
    writeFile(dir.filePath("Special.dat"), kOldSpecial);

    const ToolRun run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, expected + QStringList{summary(int(expected.size()))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), kOldTerrain);
    QCOMPARE(readFile(dir.filePath("Special.dat")), kOldSpecial);
    before.sort();
    QCOMPARE(filesIn(dir.path()), before);
}

void tst_databuild::acceptedInput_data()
{
    QTest::addColumn<QByteArray>("terrainCsv");
    QTest::addColumn<TerrainRecord>("expected");
    QTest::addColumn<QStringList>("said"); // before the files written
    QTest::newRow("comma and quotes in a quoted name")
        << kHeader + "\"A,\"\"B\"\" c\",1,0,2,0,0,0,1,2\n"
        << terrain("A,\"B\" c", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("spaces around numbers") << kHeader + "Ocean, 1 ,0,2,0,0,0,1 ,  2\n"
                                           << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("both ends of the range")
        << kHeader + "Ocean,-32768,32767,0,0,0,0,2,0\n"
        << terrain("Ocean", {-32768, 32767}, 2, 0) << QStringList{};
    QTest::newRow("leading spaces kept, trailing ones are padding")
        << kHeader + "\"  Ocean    \",1,0,2,0,0,0,1,0\n"
        << terrain("  Ocean", {1, 0, 2}) << QStringList{};
    QTest::newRow("ten characters, Windows-1252 beyond ASCII")
        << kHeader + "Caf\xc3\xa9 \xe2\x82\xac\xc5\xa0!!!,1,0,2,0,0,0,1,0\n"
        << terrain("Caf\u00e9 \u20ac\u0160!!!", {1, 0, 2}) << QStringList{};
    QTest::newRow("byte-order mark and CRLF")
        << "\xef\xbb\xbf" + QByteArray(kHeader).replace("\n", "\r\n") + "Ocean,1,0,2,0,0,0,1,2\r\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("empty last lines") << kHeader + "Ocean,1,0,2,0,0,0,1,2\n\n\n"
                                      << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("no line break at the end")
        << kHeader + "Ocean,1,0,2,0,0,0,1,2" << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("header in other letter case")
        << QByteArray(kHeader).toLower() + "Ocean,1,0,2,0,0,0,1,2\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("special names that match, or are left empty")
        << kNamedHeader + "Ocean,1,0,2,0,0,0,1,2,Fish,\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("tabs") << QByteArray(kHeader).replace(',', '\t') +
                                 "Ocean\t1\t0\t2\t0\t0\t0\t1\t2\n"
                          << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
    QTest::newRow("Windows-1252") << kHeader + "Caf\xe9 \x80\x8a!!!,1,0,2,0,0,0,1,0\n"
                                  << terrain("Caf\u00e9 \u20ac\u0160!!!", {1, 0, 2})
                                  << QStringList{
                                         "Terrain.csv: not UTF-8 text, so read as Windows-1252"};
    QTest::newRow("UTF-16 with its mark, CRLF")
        << "\xff\xfe" + utf16le(QByteArray(kHeader).replace("\n", "\r\n") +
                                "Caf\xc3\xa9,1,0,2,0,0,0,1,2\r\n")
        << terrain("Caf\u00e9", {1, 0, 2}, 1, 2)
        << QStringList{"Terrain.csv: read as UTF-16 (little-endian)"};
    QTest::newRow("UTF-16 big-endian without a mark")
        << utf16be(kHeader + "Ocean,1,0,2,0,0,0,1,2\n") << terrain("Ocean", {1, 0, 2}, 1, 2)
        << QStringList{"Terrain.csv: read as UTF-16 (big-endian)"};
    QTest::newRow("a spreadsheet's empty cells")
        << QByteArray(kHeader).replace("\n", ",\n") +
               "Ocean,1,0,2,0,0,0,1,2,\n,,,,,,,,,\n\"\",,,,,,,,,\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{};
}

void tst_databuild::acceptedInput()
{
    QFETCH(QByteArray, terrainCsv);
    QFETCH(TerrainRecord, expected);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    writeFile(dir.filePath("Terrain.csv"), terrainCsv); // found in any letter case
    writeFile(dir.filePath("special.csv"), kSpecials);
    const ToolRun run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QStringList written = {"Terrain.dat: 1 record", "Special.dat: 2 records"};
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said + written);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), terrainFile({expected}));
    QCOMPARE(readFile(dir.filePath("Special.dat")),
             specialFile({special("Fish", 2, 0, 0), special("Whales", 1, 1, 0)}));
}

// The shipped sources are what dump writes of the shipped files, and build
// gives those files back byte for byte, here into another folder.
void tst_databuild::shippedDataRoundTrip()
{
    QTemporaryDir data, csv, built;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        writeFile(data.filePath(name), readFile(shippedDir() + "/" + name));
    ToolRun run = runTool({"dump", data.path(), "-o", csv.path()}, data.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    for (const char *name : {"terrain.csv", "special.csv"})
        QCOMPARE(readFile(csv.filePath(name)), readFile(shareDir() + "/" + name));

    run = runTool({"build", "-o", built.path()}, csv.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(filesIn(built.path()), QStringList({"Special.dat", "Terrain.dat"}));
    for (const char *name : {"Terrain.dat", "Special.dat"})
        QCOMPARE(readFile(built.filePath(name)), readFile(data.filePath(name)));
}

void tst_databuild::dumpRefuses_data()
{
    QTest::addColumn<QByteArray>("terrainDat");
    QTest::addColumn<QByteArray>("specialDat");
    QTest::addColumn<QStringList>("expected");
    const QByteArray specials = specialFile({special("Fish", 2, 0, 0), special("Whales", 1, 1, 0)});
    const QByteArray ocean = terrainFile({terrain("Ocean", {1, 0, 2}, 1, 2)});
    QTest::newRow("partial terrain record")
        << ocean + "abc" << specials
        << QStringList{"Terrain.dat:2:1: record 2 has only 3 of its 26 bytes"};
    QTest::newRow("partial special record")
        << ocean << specials + QByteArray(15, 'x')
        << QStringList{"Special.dat:3:1: record 3 has only 15 of its 16 bytes"};
    QTest::newRow("control byte in a name")
        << terrainFile({terrain("Ocean", {1, 0, 2}, 1, 2), terrain("Fi\u0007sh", {}, 1, 0)})
        << specials
        << QStringList{
               "Terrain.dat:2:3: record 2: the name holds byte 0x07, which is not printable "
               "Windows-1252 text"};
    QTest::newRow("byte Windows-1252 leaves undefined")
        << ocean << specialFile({special("Fish", 2, 0, 0), special("Wha\u0081les", 1, 1, 0)})
        << QStringList{"Special.dat:2:4: record 2: the name holds byte 0x81, which is not "
                       "printable Windows-1252 text"};
    QTest::newRow("special number past Special.dat")
        << terrainFile({terrain("Ocean", {1, 0, 2}, 1, 3)}) << specials
        << QStringList{"Terrain.dat:1:25: record 1: SecondSpecial 3 names no record of "
                       "Special.dat, which allows 0 (none) or 1 to 2"};
    QTest::newRow("empty Terrain.dat")
        << QByteArray("") << specials
        << QStringList{"Terrain.dat: holds no record, and build needs at least one"};
    QTest::newRow("Special.dat missing")
        << ocean << kAbsent << QStringList{"Special.dat: not found"};
}

void tst_databuild::dumpRefuses()
{
    QFETCH(QByteArray, terrainDat);
    QFETCH(QByteArray, specialDat);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath("Terrain.dat"), terrainDat);
    if (!specialDat.isNull()) writeFile(dir.filePath("Special.dat"), specialDat);
    const QStringList before = filesIn(dir.path());
    const ToolRun run = runTool({"dump"}, dir.path());
    QCOMPARE(run.errLines, expected + QStringList{summary(int(expected.size()))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(filesIn(dir.path()), before);
}

// An existing CSV file, in any letter case, is replaced only with --force,
// and then under its own name.
void tst_databuild::dumpNeverOverwrites()
{
    QTemporaryDir dir;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        writeFile(dir.filePath(name), readFile(shippedDir() + "/" + name));
    writeFile(dir.filePath("Terrain.CSV"), "mine");
    ToolRun run = runTool({"dump"}, dir.path());
    QCOMPARE(run.errLines,
             QStringList({"Terrain.CSV: already exists; --force replaces it", summary(1)}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readFile(dir.filePath("Terrain.CSV")), QByteArray("mine"));
    QCOMPARE(filesIn(dir.path()), QStringList({"Special.dat", "Terrain.CSV", "Terrain.dat"}));

    run = runTool({"dump", "--force"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("Terrain.CSV")), readFile(shareDir() + "/terrain.csv"));
    QCOMPARE(filesIn(dir.path()),
             QStringList({"Special.dat", "Terrain.CSV", "Terrain.dat", "special.csv"}));
}

void tst_databuild::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line"); // a line of what it says, on stdout for 0, else stderr
    QTest::newRow("no command") << QStringList{} << 2 << "vellacort-data: no command given";
    QTest::newRow("unknown command")
        << QStringList{"frob"} << 2 << "vellacort-data: unknown command 'frob'";
    QTest::newRow("unknown option")
        << QStringList{"build", "--frob"} << 2 << "vellacort-data: Unknown option 'frob'.";
    QTest::newRow("option of another command")
        << QStringList{"check", "-o", "x"} << 2 << "vellacort-data: Unknown option 'o'.";
    QTest::newRow("--keep-names is build's") << QStringList{"dump", "--keep-names"} << 2
                                             << "vellacort-data: Unknown option 'keep-names'.";
    QTest::newRow("option of another command, before it")
        << QStringList{"-g", "despotism", "dump"} << 2 << "vellacort-data: Unknown option 'g'.";
    QTest::newRow("option of another command without its value")
        << QStringList{"check", "-t"} << 2 << "vellacort-data: Unknown option 't'.";
    QTest::newRow("an option's value is no command")
        << QStringList{"-o", "dump"} << 2 << "vellacort-data: Unknown option 'o'.";
    QTest::newRow("no value") << QStringList{"build", "-o"} << 2
                              << "vellacort-data: Missing value after '-o'.";
    QTest::newRow("two folders") << QStringList{"build", ".", "extra"} << 2
                                 << "vellacort-data: too many arguments: 'extra'";
    QTest::newRow("no such folder")
        << QStringList{"check", "nowhere"} << 2 << "vellacort-data: 'nowhere' is not a folder";
    QTest::newRow("no such government") << QStringList{"table", "-g", "tyranny"} << 2
                                        << "vellacort-data: no government group is named 'tyranny'";
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << "vellacort-data " VELLACORT_BUILT_VERSION;
    QTest::newRow("help of a command")
        << QStringList{"build", "--help"} << 0
        << "Writes Terrain.dat and Special.dat from terrain.csv and special.csv.";
    QTest::newRow("help lists the commands") << QStringList{"--help"} << 0
                                             << "  check  Reports what the window would make of "
                                                "Terrain.dat and Special.dat.";
}

void tst_databuild::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const ToolRun run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QStringList said = exitCode == 0 ? run.out.split(u'\n') : run.errLines;
    QVERIFY2(said.contains(line), qPrintable(said.join(u'\n')));
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void tst_databuild::optionsBeforeOrAfterTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // <in> and <out> stand for the two folders
    QTest::newRow("after") << QStringList{"dump", "-o", "<out>", "<in>"};
    QTest::newRow("after the folder") << QStringList{"dump", "<in>", "--output=<out>"};
    QTest::newRow("before") << QStringList{"-o", "<out>", "dump", "<in>"};
    QTest::newRow("on both sides") << QStringList{"--force", "dump", "<in>", "-o", "<out>"};
}

void tst_databuild::optionsBeforeOrAfterTheCommand()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir data, csv;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        writeFile(data.filePath(name), readFile(shippedDir() + "/" + name));
    const ToolRun run = runTool(
        arguments.replaceInStrings("<in>", data.path()).replaceInStrings("<out>", csv.path()),
        QDir::rootPath());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(filesIn(csv.path()), QStringList({"special.csv", "terrain.csv"}));
    QCOMPARE(filesIn(data.path()), QStringList({"Special.dat", "Terrain.dat"}));
}

QTEST_GUILESS_MAIN(tst_databuild)
#include "tst_databuild.moc"
