// vellacort-data build, dump and its command line, run as a user runs it.
#include "data/records.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fixtures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

// QTest stores column values by metatype, so a TerrainRecord needs this to pass through addColumn
// and QFETCH. The macro has to stand outside any namespace.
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
    void changesSaid_data();
    void changesSaid();
    void emptyRowsNamed_data();
    void emptyRowsNamed();
    void retypingSaid_data();
    void retypingSaid();
    void shippedDataRoundTrip();
    void dumpRefuses_data();
    void dumpRefuses();
    void dumpNeverOverwrites();
    void usage_data();
    void usage();
    void optionsBeforeOrAfterTheCommand_data();
    void optionsBeforeOrAfterTheCommand();
};

// The order of these nine columns fixes the field numbers and text columns that the expected
// messages name.
static const QByteArray kHeader =
    "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,SecondSpecial\n";
// The two name columns go in before the line break, which makes eleven fields. The replacement
// works on a copy because QByteArray::replace changes its object.
static const QByteArray kNamedHeader =
    QByteArray(kHeader).replace("\n", ",FirstSpecialName,SecondSpecialName\n");
// Good input for the rows where special.csv is at fault: its special numbers 1, 2 and 0 all fit
// kSpecials.
static const QByteArray kTerrains = kHeader + "Ocean,1,0,2,0,0,0,1,2\nHills,1,0,0,0,3,0,1,0\n";
// Two records, so FirstSpecial may be 1 or 2 and SecondSpecial 0, 1 or 2. The range messages below
// depend on this count.
static const QByteArray kSpecials = "Name,Food,Shields,Trade\nFish,2,0,0\nWhales,1,1,0\n";
// Both old texts are 17 bytes long, a multiple of neither the 26 bytes of a terrain record nor the
// 16 of a special record, so no build can produce them by chance.
static const QByteArray kOldTerrain = "old terrain bytes";
static const QByteArray kOldSpecial = "old special bytes";
static const QByteArray kAbsent; // a null array: no such file

// Copies QString's own 16-bit units as bytes, which gives little-endian text on a little-endian
// machine. No byte-order mark is added; a row that wants one puts it in front.
static QByteArray utf16le(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Swaps the two bytes of each unit, so "O" goes from 4F 00 to 00 4F.
static QByteArray utf16be(const QByteArray &utf8)
{
    QByteArray bytes = utf16le(utf8);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Ten plain terrains ahead of the one a row is about, so that the window
// has its eleven.
static const QByteArray kTenMore = [] {
    QByteArray rows;
    for (int n = 1; n <= 10; ++n)
        rows += "T" + QByteArray::number(n) + ",1,1,1,0,0,0,1,0\n";
    return rows;
}();
static const QByteArray kListed = kHeader + kTenMore;

static QByteArray tenMoreThen(const TerrainRecord &last)
{
    QByteArray bytes;
    for (int n = 1; n <= 10; ++n)
        bytes += encodeTerrainRecord(terrain(QStringLiteral("T%1").arg(n), {1, 1, 1}, 1, 0));
    return bytes + encodeTerrainRecord(last);
}

// The closing line on standard error, shared by build and dump: 1 gives "1 problem", 2 gives "2
// problems".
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
    const QString separatorHeld = QStringLiteral(
        "the separator, a %1, unquoted; put that field in quotes, or have the spreadsheet quote "
        "every text field when it saves");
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
                       "SecondSpecial: Name \"Rich,Hills\" seems to hold " +
                       separatorHeld.arg("comma")}
        << QStringList{};
    QTest::newRow("semicolon in an unquoted special name, semicolons")
        << kTerrains << QByteArray("Name;Food;Shields;Trade\nFish;2;0;0\nOil;Gas;0;3;0\n")
        << QStringList{"special.csv:3:1: wrong number of fields: 5 where 4 are needed, Name to "
                       "Trade: Name \"Oil;Gas\" seems to hold " +
                       separatorHeld.arg("semicolon")}
        << QStringList{};
    QTest::newRow("comma in one of the special names")
        << kNamedHeader + "Ocean,1,0,2,0,0,0,1,2,Fi,sh,Whales\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: wrong number of fields: 12 where 11 are needed, Name to "
                       "SecondSpecialName: FirstSpecialName or SecondSpecialName seems to hold " +
                       separatorHeld.arg("comma")}
        << QStringList{};
    QTest::newRow("a field too many, no name to blame")
        << kHeader + "Ocean,1,0,2,0,0,0,1,2,7\nHills,1,0,0,0,3,0,1,0,x\n"
        << kSpecials
        << QStringList{"terrain.csv:2:1: wrong number of fields: 10 where 9 are needed, Name to "
                       "SecondSpecial",
                       "terrain.csv:3:1: wrong number of fields: 10 where 9 are needed, Name to "
                       "SecondSpecial"}
        << QStringList{};
    QTest::newRow("a UTF-8 mark read as Windows-1252 and saved as UTF-8")
        << "\xc3\xaf\xc2\xbb\xc2\xbf" + kNamedHeader + "Ocean,1,0,2,0,0,0,1,2,Fish,Whales\n"
        << kSpecials
        << QStringList{"terrain.csv:1:1: the first line starts with \"\u00ef\u00bb\u00bf\", the "
                       "mark of a UTF-8 file read in another character set: the spreadsheet "
                       "opened the file as Windows-1252 or the like; close it without saving, open "
                       "the file again choosing the character set Unicode (UTF-8), and save it"}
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
    // Lists what the folder must hold after the run; special.csv joins only if the row supplies
    // it.
    QStringList before = {"Special.dat", "Terrain.dat", "terrain.csv"};
    writeFile(dir.filePath("terrain.csv"), terrainCsv);
    if (!specialCsv.isNull()) {
        writeFile(dir.filePath("special.csv"), specialCsv);
        before << "special.csv";
    }
    writeFile(dir.filePath("Terrain.dat"), kOldTerrain);
    writeFile(dir.filePath("Special.dat"), kOldSpecial);

    const ToolRun run = runTool({"build"}, dir.path());
    // The whole of standard error is compared, so an extra, missing or misplaced message fails the
    // row.
    QCOMPARE(run.errLines, expected + QStringList{summary(int(expected.size()))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), kOldTerrain);
    QCOMPARE(readFile(dir.filePath("Special.dat")), kOldSpecial);
    // filesIn returns names in sorted order, so the expected list has to be sorted too before they
    // can be equal.
    before.sort();
    QCOMPARE(filesIn(dir.path()), before);
}

void tst_databuild::acceptedInput_data()
{
    QTest::addColumn<QByteArray>("terrainCsv");
    QTest::addColumn<TerrainRecord>("expected"); // record 11
    QTest::addColumn<QStringList>("said");       // before the files written
    QTest::addColumn<QStringList>("warnings");   // check's, on standard error
    QTest::newRow("comma and quotes in a quoted name")
        << kListed + "\"A,\"\"B\"\" c\",1,0,2,0,0,0,1,2\n"
        << terrain("A,\"B\" c", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("spaces around numbers")
        << kListed + "Ocean, 1 ,0,2,0,0,0,1 ,  2\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    // The top of the range overflows in the window: "a choice that
    // overflows" shows it read.
    QTest::newRow("bottom of the range")
        << kListed + "Ocean,-32768,0,0,0,0,0,2,0\n"
        << terrain("Ocean", {-32768}, 2, 0) << QStringList{} << QStringList{};
    QTest::newRow("leading spaces kept, trailing ones are padding")
        << kListed + "\"  Ocean    \",1,0,2,0,0,0,1,0\n"
        << terrain("  Ocean", {1, 0, 2}) << QStringList{}
        << QStringList{"Terrain.dat:11:1: warning: record 11: the name \"  Ocean\" starts with "
                       "spaces: the window lists it with them, ahead of the names without, and "
                       "the calculation ignores them"};
    QTest::newRow("a name the calculation does not know as it looks")
        << kListed + "hills,1,0,2,0,0,0,1,0\n"
        << terrain("hills", {1, 0, 2}) << QStringList{}
        << QStringList{"Terrain.dat:11:1: warning: record 11: the name \"hills\" is not \"Hills\" "
                       "in letter case, so the calculation gives it the general rules: with Farm "
                       "checked, no works multiplier applies"};
    // Undone, "ßœ" would be U+07DC, no Windows-1252 text: no spreadsheet made it.
    QTest::newRow("a name that undone is no Windows-1252 text")
        << kListed + "y'\xc3\x9f\xc5\x93JEZJ.,1,0,2,0,0,0,1,0\n"
        << terrain("y'\u00df\u0153JEZJ.", {1, 0, 2}) << QStringList{} << QStringList{};
    QTest::newRow("ten characters, Windows-1252 beyond ASCII")
        << kListed + "Caf\xc3\xa9 \xe2\x82\xac\xc5\xa0!!!,1,0,2,0,0,0,1,0\n"
        << terrain("Caf\u00e9 \u20ac\u0160!!!", {1, 0, 2}) << QStringList{} << QStringList{};
    QTest::newRow("byte-order mark and CRLF")
        << "\xef\xbb\xbf" + QByteArray(kListed).replace("\n", "\r\n") + "Ocean,1,0,2,0,0,0,1,2\r\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("empty last lines")
        << kListed + "Ocean,1,0,2,0,0,0,1,2\n\n\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("no line break at the end")
        << kListed + "Ocean,1,0,2,0,0,0,1,2" << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{}
        << QStringList{};
    QTest::newRow("header in other letter case")
        << QByteArray(kHeader).toLower() + kTenMore + "Ocean,1,0,2,0,0,0,1,2\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("special names that match, or are left empty")
        << kNamedHeader + QByteArray(kTenMore).replace("\n", ",Fish,\n") +
               "Ocean,1,0,2,0,0,0,1,2,Fish,\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("tabs") << QByteArray(kListed).replace(',', '\t') +
                                 "Ocean\t1\t0\t2\t0\t0\t0\t1\t2\n"
                          << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
    QTest::newRow("Windows-1252")
        << kListed + "Caf\xe9 \x80\x8a!!!,1,0,2,0,0,0,1,0\n"
        << terrain("Caf\u00e9 \u20ac\u0160!!!", {1, 0, 2})
        << QStringList{"Terrain.csv: not UTF-8 text, so read as Windows-1252"} << QStringList{};
    QTest::newRow("UTF-16 with its mark, CRLF")
        << "\xff\xfe" + utf16le(QByteArray(kListed).replace("\n", "\r\n") +
                                "Caf\xc3\xa9,1,0,2,0,0,0,1,2\r\n")
        << terrain("Caf\u00e9", {1, 0, 2}, 1, 2)
        << QStringList{"Terrain.csv: read as UTF-16 (little-endian)"} << QStringList{};
    QTest::newRow("UTF-16 big-endian without a mark")
        << utf16be(kListed + "Ocean,1,0,2,0,0,0,1,2\n") << terrain("Ocean", {1, 0, 2}, 1, 2)
        << QStringList{"Terrain.csv: read as UTF-16 (big-endian)"} << QStringList{};
    QTest::newRow("a spreadsheet's empty cells")
        << QByteArray(kHeader).replace("\n", ",\n") + kTenMore +
               "Ocean,1,0,2,0,0,0,1,2,\n,,,,,,,,,\n\"\",,,,,,,,,\n"
        << terrain("Ocean", {1, 0, 2}, 1, 2) << QStringList{} << QStringList{};
}

void tst_databuild::acceptedInput()
{
    QFETCH(QByteArray, terrainCsv);
    QFETCH(TerrainRecord, expected);
    QFETCH(QStringList, said);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    writeFile(dir.filePath("Terrain.csv"), terrainCsv); // found in any letter case
    writeFile(dir.filePath("special.csv"), kSpecials);
    const ToolRun run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, warnings);
    QCOMPARE(run.exitCode, 0);
    const QStringList written = {"Terrain.dat: 11 records", "Special.dat: 2 records"};
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said + written);
    QCOMPARE(readFile(dir.filePath("Terrain.dat")), tenMoreThen(expected));
    QCOMPARE(readFile(dir.filePath("Special.dat")),
             specialFile({special("Fish", 2, 0, 0), special("Whales", 1, 1, 0)}));
}

// The record files that `terrainCsv` and kSpecials build, in `dir`.
static void buildIn(const QTemporaryDir &dir, const QByteArray &terrainCsv)
{
    writeFile(dir.filePath("terrain.csv"), terrainCsv);
    writeFile(dir.filePath("special.csv"), kSpecials);
    const ToolRun run = runTool({"build"}, dir.path());
    if (run.exitCode != 0) qFatal("%s", qPrintable(run.errLines.join(u'\n')));
}

static const QByteArray kEleven = kListed + "Ocean,1,0,2,0,0,0,1,2\n";

void tst_databuild::changesSaid_data()
{
    QTest::addColumn<QByteArray>("current"); // Terrain.dat, or kAbsent for none
    QTest::addColumn<QByteArray>("terrainCsv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("errors"); // check's warnings, or why it refuses
    QTest::addColumn<bool>("written");
    const QStringList counts = {"Terrain.dat: 11 records", "Special.dat: 2 records"};
    const QString dryRun = "vellacort-data: --dry-run, so no file was written";
    const QByteArray built = tenMoreThen(terrain("Ocean", {1, 0, 2}, 1, 2));

    QTest::newRow("nothing changed")
        << built << kEleven << QStringList{} << 0
        << QStringList{"nothing changed: Terrain.dat and Special.dat hold these records already"}
        << QStringList{} << false;
    QTest::newRow("numbers and a name, field by field")
        << built << QByteArray(kEleven).replace("T3,1,1,1", "T3,2,1,3").replace("T7,", "Moor,")
        << QStringList{} << 0
        << QStringList{"Terrain.dat: record 3, \"T3\": Food 1 → 2, Trade 1 → 3",
                       "Terrain.dat: record 7, \"T7\": Name \"T7\" → \"Moor\"",
                       "Terrain.dat: 2 records changed; Special.dat: nothing changed"} +
               counts
        << QStringList{} << true;
    QTest::newRow("the same, --dry-run")
        << built << QByteArray(kEleven).replace("T7,", "Moor,") << QStringList{"--dry-run"} << 0
        << QStringList{"Terrain.dat: record 7, \"T7\": Name \"T7\" → \"Moor\"",
                       "Terrain.dat: 1 record changed; Special.dat: nothing changed"} +
               counts + QStringList{dryRun}
        << QStringList{} << false;
    QTest::newRow("a record added, --dry-run as -n")
        << built << kEleven + "Extra,1,1,1,0,0,0,2,0\n"
        << QStringList{"-n"} << 0
        << QStringList{"Terrain.dat: record 12, \"Extra\", added",
                       "Terrain.dat: 1 record added; Special.dat: nothing changed",
                       "Terrain.dat: 12 records", "Special.dat: 2 records", dryRun}
        << QStringList{"Terrain.dat:12:1: warning: record 12 is never listed: the window lists "
                       "records 1 to 11"}
        << false;
    QTest::newRow("records removed")
        << built + encodeTerrainRecord(terrain("Gone", {}, 1)) +
               encodeTerrainRecord(terrain("Lost", {}, 1))
        << kEleven << QStringList{} << 0
        << QStringList{"Terrain.dat: record 12, \"Gone\", removed",
                       "Terrain.dat: record 13, \"Lost\", removed",
                       "Terrain.dat: 2 records removed; Special.dat: nothing changed"} +
               counts
        << QStringList{} << true;
    QTest::newRow("a partial record dropped")
        << built + "part" << kEleven << QStringList{} << 0
        << QStringList{"Terrain.dat: its last 4 bytes, not a whole record of 26, are dropped",
                       "Terrain.dat: 4 bytes dropped; Special.dat: nothing changed"} +
               counts
        << QStringList{} << true;
    // Such a name in the file replaced is no spreadsheet's doing.
    const QByteArray held = tenMoreThen(terrain("Pr\u00c3\u00a9s", {1, 0, 2}, 1, 2));
    QTest::newRow("a name that looks double-encoded, held already")
        << held << kListed + "Pr\xc3\x83\xc2\xa9s,3,0,2,0,0,0,1,2\n"
        << QStringList{} << 0
        << QStringList{"Terrain.dat: record 11, \"Pr\u00c3\u00a9s\": Food 1 → 3",
                       "Terrain.dat: 1 record changed; Special.dat: nothing changed"} +
               counts
        << QStringList{} << true;
    QTest::newRow("a name that looks double-encoded, held in another record")
        << held
        << QByteArray(kListed).replace("T2,", "Pr\xc3\x83\xc2\xa9s,") +
               "Pr\xc3\x83\xc2\xa9s,1,0,2,0,0,0,1,2\n"
        << QStringList{} << 0
        << QStringList{"Terrain.dat: record 2, \"T2\": Name \"T2\" → \"Pr\u00c3\u00a9s\"",
                       "Terrain.dat: 1 record changed; Special.dat: nothing changed"} +
               counts
        << QStringList{"Terrain.dat:11:1: warning: record 11 has the same name as record 2, "
                       "\"Pr\u00c3\u00a9s\""}
        << true;
    QTest::newRow("no Terrain.dat: how many records it gets")
        << kAbsent << QByteArray(kEleven).replace("T7,", "Moor,") << QStringList{} << 0
        << QStringList{"Special.dat: nothing changed"} + counts << QStringList{} << true;
    // What check calls an error in the records is one here too, said after
    // what would change.
    QTest::newRow("an emptied row")
        << built << QByteArray(kEleven).replace("T9,1,1,1,0,0,0,1,0", ",,,,,,,,") << QStringList{}
        << 1
        << QStringList{"Terrain.dat: record 9, \"T9\": Name \"T9\" → \"T10\"",
                       "Terrain.dat: record 10, \"T10\": Name \"T10\" → \"Ocean\", Shields 1 "
                       "→ 0, Trade 1 → 2, SecondSpecial 0 → 2",
                       "Terrain.dat: record 11, \"Ocean\", removed",
                       "Terrain.dat: 2 records changed, 1 removed; Special.dat: nothing changed"}
        << QStringList{"terrain.csv:10: an empty row: the records after it would move up one, "
                       "and the window needs 11 terrain records",
                       "vellacort-data: 1 problem, so no file was written"}
        << false;
    QTest::newRow("a choice that overflows, --dry-run")
        << built << QByteArray(kEleven).replace("Ocean,1,0,2,", "Ocean,1,0,32767,")
        << QStringList{"-n"} << 1
        << QStringList{"Terrain.dat: record 11, \"Ocean\": Trade 2 → 32767",
                       "Terrain.dat: 1 record changed; Special.dat: nothing changed"}
        << QStringList{"Terrain.dat:11:1: error: record 11, Ocean, overflows with no special, "
                       "government \"Democracy, Republic\"",
                       "vellacort-data: 1 problem, so no file was written"}
        << false;
}

// What build says it changes, on standard output, against the record files
// it replaces; with --dry-run, or when nothing changes, it writes nothing.
void tst_databuild::changesSaid()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, terrainCsv);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);
    QFETCH(QStringList, errors);
    QFETCH(bool, written);
    QTemporaryDir dir;
    buildIn(dir, kEleven);
    if (current.isNull())
        QVERIFY(QFile::remove(dir.filePath("Terrain.dat")));
    else
        writeFile(dir.filePath("Terrain.dat"), current);
    const QByteArray oldSpecial = readFile(dir.filePath("Special.dat"));
    const QStringList files = filesIn(dir.path());
    const QDateTime modified = QFileInfo(dir.filePath("Special.dat")).lastModified();
    writeFile(dir.filePath("terrain.csv"), terrainCsv);

    const ToolRun run = runTool(QStringList{"build"} + options, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.errLines, errors);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), said);
    QCOMPARE(readFile(dir.filePath("Special.dat")), oldSpecial);
    if (written) {
        QCOMPARE(filesIn(dir.path()),
                 QStringList({"Special.dat", "Terrain.dat", "special.csv", "terrain.csv"}));
        QVERIFY(QFileInfo(dir.filePath("Special.dat")).lastModified() >= modified);
    } else {
        QCOMPARE(filesIn(dir.path()), files);
        QCOMPARE(readFile(dir.filePath("Terrain.dat")), current);
        QCOMPARE(QFileInfo(dir.filePath("Special.dat")).lastModified(), modified);
    }
}

void tst_databuild::emptyRowsNamed_data()
{
    QTest::addColumn<QByteArray>("terrainCsv");
    QTest::addColumn<QStringList>("errors"); // empty when it is built
    const QString emptyRow = QStringLiteral(": an empty row: the records after it would move up "
                                            "one, and the window needs 11 terrain records");
    const QByteArray t9 = "T9,1,1,1,0,0,0,1,0";
    QTest::newRow("a line of empty fields") << QByteArray(kEleven).replace(t9, ",,,,,,,,")
                                            << QStringList{"terrain.csv:10" + emptyRow, summary(1)};
    QTest::newRow("a line of empty quoted fields")
        << QByteArray(kEleven).replace(t9, "\"\",,,,,,,,")
        << QStringList{"terrain.csv:10" + emptyRow, summary(1)};
    QTest::newRow("a blank line") << QByteArray(kEleven).replace(t9, "")
                                  << QStringList{"terrain.csv:10" + emptyRow, summary(1)};
    QTest::newRow("a blank line, CR LF")
        << QByteArray(kEleven).replace(t9, "").replace("\n", "\r\n")
        << QStringList{"terrain.csv:10" + emptyRow, summary(1)};
    QTest::newRow("a blank line, CR") << QByteArray(kEleven).replace(t9, "").replace("\n", "\r")
                                      << QStringList{"terrain.csv:10" + emptyRow, summary(1)};
    QTest::newRow("two of them")
        << QByteArray(kEleven).replace("T2,1,1,1,0,0,0,1,0", "").replace(t9, ",,,")
        << QStringList{"terrain.csv:3" + emptyRow, "terrain.csv:10" + emptyRow, summary(2)};
    // The one record more missing is still said.
    QTest::newRow("one emptied and one left out")
        << QByteArray(kEleven).replace(t9, ",,,,,,,,").replace("T5,1,1,1,0,0,0,1,0\n", "")
        << QStringList{"terrain.csv:9" + emptyRow,
                       "Terrain.dat:10:1: error: records 10 to 11 are missing: the window lists "
                       "records 1 to 11",
                       summary(2)};
    // Only where records go missing; above the header and below the last
    // record, nothing moves.
    QTest::newRow("one emptied, with a record to spare")
        << QByteArray(kEleven).replace(t9, ",,,,,,,,") + "Extra,1,0,0,0,0,0,1,0\n"
        << QStringList{};
    QTest::newRow("empty lines above the header and below the last record")
        << ",,,,,,,,\n\n" + kEleven + ",,,,,,,,\n\n"
        << QStringList{};
}

// An empty row of terrain.csv moves the records after it up one; when the
// window then misses records, build names the row.
void tst_databuild::emptyRowsNamed()
{
    QFETCH(QByteArray, terrainCsv);
    QFETCH(QStringList, errors);
    QTemporaryDir dir;
    writeFile(dir.filePath("terrain.csv"), terrainCsv);
    writeFile(dir.filePath("special.csv"), kSpecials);
    const ToolRun run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, errors);
    QCOMPARE(run.exitCode, errors.isEmpty() ? 0 : 1);
    QCOMPARE(filesIn(dir.path()), errors.isEmpty() ? QStringList({"Special.dat", "Terrain.dat",
                                                                  "special.csv", "terrain.csv"})
                                                   : QStringList({"special.csv", "terrain.csv"}));
}

void tst_databuild::retypingSaid_data()
{
    QTest::addColumn<QString>("oldName"); // of record 11, in the current Terrain.dat
    QTest::addColumn<QString>("newName"); // in terrain.csv
    QTest::addColumn<QString>("hint");    // after the change, or nothing
    const QString asText = QStringLiteral(
        "; to keep it, open the CSV file again and in the import dialog set the type of the Name "
        "column to Text");
    const QString number = "looks retyped by a spreadsheet, which read the name as a number";
    QTest::newRow("leading zeros") << "007" << "7" << number + asText;
    QTest::newRow("an exponent") << "1e3" << "1000" << number + asText;
    QTest::newRow("parentheses") << "(5)" << "-5" << number + asText;
    QTest::newRow("thousands") << "1 000" << "1000" << number + asText;
    QTest::newRow("a fraction read as a date")
        << "1/2" << "01/02/27"
        << "looks retyped by a spreadsheet, which read the name as a date" + asText;
    QTest::newRow("a date in another form")
        << "3-4" << "2027-03-04"
        << "looks retyped by a spreadsheet, which read the name as a date" + asText;
    QTest::newRow("a percentage as a number")
        << "5%" << "0.05"
        << "looks retyped by a spreadsheet, which read the name as a percentage" + asText;
    QTest::newRow("a percentage in another form")
        << "5%" << "5.00%"
        << "looks retyped by a spreadsheet, which read the name as a percentage" + asText;
    QTest::newRow("a leading apostrophe dropped")
        << "'Peat" << "Peat"
        << "looks retyped by a spreadsheet, which read the name as text marked by its leading '" +
               asText;
    QTest::newRow("letters a character set lacks")
        << "\u0152uf \u20ac\u2122" << "?uf ??"
        << "looks saved in a character set without the letter that is now '?'; save the CSV file "
           "as UTF-8";
    // What a modder changes is no retyping.
    QTest::newRow("a name made a number") << "Hills" << "007" << "";
    QTest::newRow("a number made a name") << "007" << "Hills" << "";
    QTest::newRow("another number") << "007" << "8" << "";
    QTest::newRow("a plain letter made '?'") << "Ocean" << "Oc?an" << "";
}

void tst_databuild::retypingSaid()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, hint);
    const auto row = [](const QString &name) {
        return kListed + "\"" + name.toUtf8() + "\",1,0,2,0,0,0,1,2\n";
    };
    QTemporaryDir dir;
    buildIn(dir, row(oldName));
    writeFile(dir.filePath("terrain.csv"), row(newName));
    const ToolRun run = runTool({"build"}, dir.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QString change = QStringLiteral("Terrain.dat: record 11, \"%1\": Name \"%1\" → \"%2\"")
                               .arg(oldName, newName);
    QCOMPARE(run.out.split(u'\n').first(), hint.isEmpty() ? change : change + ": " + hint);
}

// The shipped sources are what dump writes of the shipped files, and build
// gives those files back byte for byte, here into another folder.
void tst_databuild::shippedDataRoundTrip()
{
    // Three separate folders, so that build can read only what dump wrote, and its result cannot
    // be mistaken for the files it started from.
    QTemporaryDir data, csv, built;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        writeFile(data.filePath(name), readFile(shippedDir() + "/" + name));
    ToolRun run = runTool({"dump", data.path(), "-o", csv.path()}, data.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    for (const char *name : {"terrain.csv", "special.csv"})
        QCOMPARE(readFile(csv.filePath(name)), readFile(shareDir() + "/" + name));

    // No input folder is given this time, so build takes the working directory, which is the
    // folder dump filled.
    run = runTool({"build", "-o", built.path()}, csv.path());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(filesIn(built.path()), QStringList({"Special.dat", "Terrain.dat"}));
    for (const char *name : {"Terrain.dat", "Special.dat"})
        QCOMPARE(readFile(built.filePath(name)), readFile(data.filePath(name)));
}

// In messages about .dat files the two numbers are the record and the byte within it, both from 1.
// A terrain record has 26 bytes, a 10-byte name and eight 2-byte numbers; a special record has 16,
// a name and three numbers.
void tst_databuild::dumpRefuses_data()
{
    QTest::addColumn<QByteArray>("terrainDat");
    QTest::addColumn<QByteArray>("specialDat");
    QTest::addColumn<QStringList>("expected");
    const QByteArray specials = specialFile({special("Fish", 2, 0, 0), special("Whales", 1, 1, 0)});
    const QByteArray ocean = terrainFile({terrain("Ocean", {1, 0, 2}, 1, 2)});
    // The file has 26 + 3 bytes, so a second record begins but stops after three bytes.
    QTest::newRow("partial terrain record")
        << ocean + "abc" << specials
        << QStringList{"Terrain.dat:2:1: record 2 has only 3 of its 26 bytes"};
    // Two whole records and 15 bytes: one byte short of a third record.
    QTest::newRow("partial special record")
        << ocean << specials + QByteArray(15, 'x')
        << QStringList{"Special.dat:3:1: record 3 has only 15 of its 16 bytes"};
    // The first record is good, so the position must name the second: record 2, byte 3, after
    // "Fi".
    QTest::newRow("control byte in a name")
        << terrainFile({terrain("Ocean", {1, 0, 2}, 1, 2), terrain("Fi\u0007sh", {}, 1, 0)})
        << specials
        << QStringList{
               "Terrain.dat:2:3: record 2: the name holds byte 0x07, which is not printable "
               "Windows-1252 text"};
    // Windows-1252 gives 0x81 no character, so the byte could not be written as text and read back
    // by build.
    QTest::newRow("byte Windows-1252 leaves undefined")
        << ocean << specialFile({special("Fish", 2, 0, 0), special("Wha\u0081les", 1, 1, 0)})
        << QStringList{"Special.dat:2:4: record 2: the name holds byte 0x81, which is not "
                       "printable Windows-1252 text"};
    // Ten name bytes and seven numbers of two bytes come first, 24 in all, so SecondSpecial begins
    // at byte 25.
    QTest::newRow("special number past Special.dat")
        << terrainFile({terrain("Ocean", {1, 0, 2}, 1, 3)}) << specials
        << QStringList{"Terrain.dat:1:25: record 1: SecondSpecial 3 names no record of "
                       "Special.dat, which allows 0 (none) or 1 to 2"};
    // A CSV file with only a header would be refused by build, so dump does not write one.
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
    // Taken from the folder itself, since Special.dat is absent in one row. The same list
    // afterwards shows that no CSV file was written, not even for the table without a problem.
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
    // The capitals differ from the name dump would use, which shows that the check ignores letter
    // case even where the file system does not.
    writeFile(dir.filePath("Terrain.CSV"), "mine");
    ToolRun run = runTool({"dump"}, dir.path());
    QCOMPARE(run.errLines,
             QStringList({"Terrain.CSV: already exists; --force replaces it", summary(1)}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readFile(dir.filePath("Terrain.CSV")), QByteArray("mine"));
    // special.csv was not in the way, yet it is not written either: one refused file holds back
    // both.
    QCOMPARE(filesIn(dir.path()), QStringList({"Special.dat", "Terrain.CSV", "Terrain.dat"}));

    run = runTool({"dump", "--force"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("Terrain.CSV")), readFile(shareDir() + "/terrain.csv"));
    // Capitals sort before small letters, so the new special.csv comes last. No second terrain.csv
    // appears beside Terrain.CSV.
    QCOMPARE(filesIn(dir.path()),
             QStringList({"Special.dat", "Terrain.CSV", "Terrain.dat", "special.csv"}));
}

// Exit code 2 is for a wrong command line, while 1, in the tests above, is for data that was
// refused.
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
    // Options belong to commands: -o is known to build and dump, but check must refuse it.
    QTest::newRow("option of another command")
        << QStringList{"check", "-o", "x"} << 2 << "vellacort-data: Unknown option 'o'.";
    QTest::newRow("--keep-names is build's") << QStringList{"dump", "--keep-names"} << 2
                                             << "vellacort-data: Unknown option 'keep-names'.";
    // The option comes before the command, so it can be judged only once the command is known. Its
    // value "despotism" must not be taken for the command.
    QTest::newRow("option of another command, before it")
        << QStringList{"-g", "despotism", "dump"} << 2 << "vellacort-data: Unknown option 'g'.";
    // That the option is unknown here matters more than its missing value, so this is the message
    // given.
    QTest::newRow("option of another command without its value")
        << QStringList{"check", "-t"} << 2 << "vellacort-data: Unknown option 't'.";
    // "dump" is the value of -o, which leaves no command. The complaint is about the option, as no
    // command is there to accept it.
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
    // The macro must expand to a string literal, as it is joined to the text before it.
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
    // Messages go to standard output when the user asked for them and to standard error on a
    // mistake. `contains` looks for an entire line equal to the expected one, not for part of a
    // line.
    const QStringList said = exitCode == 0 ? run.out.split(u'\n') : run.errLines;
    QVERIFY2(said.contains(line), qPrintable(said.join(u'\n')));
    // The folder started empty, so this shows that a refused command line, or a request for help,
    // creates no file.
    QCOMPARE(filesIn(dir.path()), QStringList());
}

// The rows differ only in where the options stand and how they are written, so a single set of
// checks serves them all.
void tst_databuild::optionsBeforeOrAfterTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // <in> and <out> stand for the two folders
    QTest::newRow("after") << QStringList{"dump", "-o", "<out>", "<in>"};
    QTest::newRow("after the folder") << QStringList{"dump", "<in>", "--output=<out>"};
    QTest::newRow("before") << QStringList{"-o", "<out>", "dump", "<in>"};
    // --force has nothing to replace here; the row is about an option on each side of the command.
    QTest::newRow("on both sides") << QStringList{"--force", "dump", "<in>", "-o", "<out>"};
}

void tst_databuild::optionsBeforeOrAfterTheCommand()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir data, csv;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        writeFile(data.filePath(name), readFile(shippedDir() + "/" + name));
    // replaceInStrings changes the list in place and returns it, so the calls can be chained. The
    // tool runs in the root folder so that the files can only be found through the arguments, not
    // through the working directory.
    const ToolRun run = runTool(
        arguments.replaceInStrings("<in>", data.path()).replaceInStrings("<out>", csv.path()),
        QDir::rootPath());
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(filesIn(csv.path()), QStringList({"special.csv", "terrain.csv"}));
    // The CSV files must go to the output folder alone; the input folder keeps just its two files.
    QCOMPARE(filesIn(data.path()), QStringList({"Special.dat", "Terrain.dat"}));
}

// The tests need no window, so a QCoreApplication is enough. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_databuild)
#include "tst_databuild.moc"
