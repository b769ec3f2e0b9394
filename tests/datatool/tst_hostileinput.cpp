// vellacort-data on hostile input: text that would drive the terminal, fields
// of a megabyte, files far larger than any data file can be, and too little
// memory.
#include "tests/datatool/toolrun.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

using Files = QMap<QString, QByteArray>;

class tst_hostileinput : public QObject {
    Q_OBJECT
private slots:
    void quotedInputIsSafe_data();
    void quotedInputIsSafe();
};

namespace {

// Clears the screen, retitles the terminal and turns the text red.
const QByteArray kHostile = "Oc\x1b[2J\x1b]0;owned\x07\x1b[31mean";
const QByteArray kMegabyte = kHostile + QByteArray(1 << 20, 'x');
// The same as a message shows it: the first 100 characters, and "…".
const QString kShown = QStringLiteral("OcU+001B[2JU+001B]0;ownedU+0007U+001B[31mean") +
                       QString(100 - kHostile.size(), u'x') + QStringLiteral("…");
// As a 10-byte name of a record file, and as a message shows it.
const QByteArray kHostileName = "O\x1b]0;x\x07"
                                "an";
const QString kShownName = QStringLiteral("OU+001B]0;xU+0007an");

const QByteArray kHeader =
    "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,SecondSpecial";
const QByteArray kSpecials = "Name,Food,Shields,Trade\nFish,2,0,0\nWhales,1,1,0\n";

Files csvFiles(const QByteArray &terrains, const QByteArray &specials = kSpecials)
{
    return {{QStringLiteral("terrain.csv"), terrains}, {QStringLiteral("special.csv"), specials}};
}

TerrainRecord named(const QByteArray &name, TerrainRecord r = terrain(QString(), {}, 1, 2))
{
    r.Name = paddedName(QString::fromLatin1(name));
    return r;
}

// Eleven terrains, T01 to T11, with `first` in place of the first.
QByteArray terrainsStartingWith(const TerrainRecord &first, const TerrainRecord &second = {})
{
    QByteArray bytes = encodeTerrainRecord(first);
    bytes += second.Name.isEmpty() ? numberedTerrains(2).sliced(TerrainRecord::kLength)
                                   : encodeTerrainRecord(second);
    return bytes + numberedTerrains(11).sliced(2 * TerrainRecord::kLength);
}

Files datFiles(const QByteArray &terrains,
               const QByteArray &specials = specialFile({special("Fish", 2, 0, 0),
                                                         special("Whales", 1, 1, 0)}))
{
    return {{QStringLiteral("Terrain.dat"), terrains}, {QStringLiteral("Special.dat"), specials}};
}

struct RawRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RawRun runRaw(const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(VELLACORT_DATA_TOOL), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        qFatal("vellacort-data did not end normally");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The first control character (C0 but the line end, DEL, C1) in UTF-8 text.
std::optional<uint> firstControl(const QByteArray &utf8)
{
    for (const char32_t c : QString::fromUtf8(utf8).toUcs4())
        if ((c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F)) return uint(c);
    return std::nullopt;
}

} // namespace

// Each message that shows text from input, with that text holding escape
// sequences and, where the input allows, a megabyte of it.
void tst_hostileinput::quotedInputIsSafe_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // one whole line of standard error or output

    const QByteArray row = "Ocean,1,0,2,0,0,0,1,2\n";
    const QString header = QString::fromLatin1(kHeader);
    QTest::newRow("build: a name too long")
        << QStringList{"build"} << csvFiles(kHeader + "\n" + kMegabyte + ",1,0,2,0,0,0,1,2\n") << 1
        << QStringLiteral("terrain.csv:2:1: Name \"%1\" has 1048600 characters; a name has at "
                          "most 10")
               .arg(kShown);
    QTest::newRow("build: a number")
        << QStringList{"build"} << csvFiles(kHeader + "\nOcean," + kMegabyte + ",0,2,0,0,0,1,2\n")
        << 1
        << QStringLiteral("terrain.csv:2:7: Food \"%1\" is not a whole number from -32768 to "
                          "32767")
               .arg(kShown);
    QTest::newRow("build: the header")
        << QStringList{"build"} << csvFiles(kMegabyte + "\n" + row) << 1
        << QStringLiteral("terrain.csv:1:1: the first line is not the header: found \"%1\", "
                          "expected \"%2\", with or without FirstSpecialName,SecondSpecialName "
                          "after it")
               .arg(kShown, header);
    QTest::newRow("build: a name encoded twice")
        << QStringList{"build"} << csvFiles(kHeader + "\n" + kMegabyte + "Ã©,1,0,2,0,0,0,1,2\n")
        << 1
        << QStringLiteral("terrain.csv:2:1: Name \"%1\" is probably \"%1\" encoded twice: the "
                          "spreadsheet opened the file in another character set; open it again "
                          "choosing UTF-8, or give --keep-names to keep the name as it is")
               .arg(kShown);
    QTest::newRow("build: a special's name")
        << QStringList{"build"}
        << csvFiles(kHeader + ",FirstSpecialName,SecondSpecialName\nOcean,1,0,2,0,0,0,1,2," +
                    kMegabyte + ",Whales\n")
        << 1
        << QStringLiteral("terrain.csv:2:23: FirstSpecial 1 is \"Fish\" in special.csv, but "
                          "FirstSpecialName is \"%1\", which special.csv does not have; if "
                          "special.csv was sorted, correct the number")
               .arg(kShown);

    QTest::newRow("check: the listing")
        << QStringList{"check"} << datFiles(terrainsStartingWith(named(kHostileName))) << 0
        << QStringLiteral("record 1: %1").arg(kShownName);
    QTest::newRow("check: the same name twice")
        << QStringList{"check"}
        << datFiles(terrainsStartingWith(named(kHostileName), named(kHostileName))) << 0
        << QStringLiteral("Terrain.dat:2:1: warning: record 2 has the same name as record 1, "
                          "\"%1\"")
               .arg(kShownName);
    QTest::newRow("check: a name starting with spaces")
        << QStringList{"check"} << datFiles(terrainsStartingWith(named(" " + kHostileName))) << 0
        << QStringLiteral("Terrain.dat:1:1: warning: record 1: the name \" %1\" starts with "
                          "spaces: the window lists it with them, ahead of the names without, "
                          "and the calculation ignores them")
               .arg(kShownName);
    QTest::newRow("check: a name like a known one")
        << QStringList{"check"} << datFiles(terrainsStartingWith(named("Oc\tean"))) << 0
        << QStringLiteral("Terrain.dat:1:3: warning: record 1: the name \"OcU+0009ean\" is not "
                          "\"Ocean\": it holds U+0009, white space other than a plain space, so "
                          "the calculation gives it the general rules: %1")
               .arg(QString()); // the rules' text is the model's; checked up to here
    QTest::newRow("check: both specials")
        << QStringList{"check"}
        << datFiles(terrainsStartingWith(named("Ocean")),
                    specialFile({special(kHostileName, 2, 0, 0), special(kHostileName, 1, 1, 0)}))
        << 0
        << QStringLiteral("Terrain.dat:1:25: warning: record 1: both specials are named \"%1\"")
               .arg(kShownName);
    QTest::newRow("check: an overflow")
        << QStringList{"check"}
        << datFiles(terrainsStartingWith(named(kHostileName, terrain({}, {0, 0, 32766}, 1, 0))))
        << 1
        << QStringLiteral("Terrain.dat:1:1: error: record 1, %1, overflows with no special, "
                          "Superhwy, government \"Democracy, Republic\"")
               .arg(kShownName);

    const QString argument = QString::fromLatin1(kHostile) + QString(100'000, u'x');
    QTest::newRow("table: a terrain not there")
        << QStringList{"table", "-t", argument}
        << datFiles(terrainsStartingWith(named(kHostileName))) << 2
        << QStringLiteral("vellacort-data: no terrain of Terrain.dat is named \"%1\"; its "
                          "terrains are %2, T02, T03, T04, T05, T06, T07, T08, T09, T10, T11")
               .arg(kShown, kShownName);
    QTest::newRow("table: a government not there")
        << QStringList{"table", "-g", argument} << datFiles(numberedTerrains()) << 2
        << QStringLiteral("vellacort-data: no government group is named '%1'").arg(kShown);
    QTest::newRow("a folder's name")
        << QStringList{"check", "d\x1b[2J"} << Files{{"d\x1b[2J/Special.dat", "Fish"}} << 1
        << QStringLiteral("dU+001B[2J/Terrain.dat: error: not found");
    QTest::newRow("an unknown command")
        << QStringList{argument} << Files() << 2
        << QStringLiteral("vellacort-data: unknown command '%1'").arg(kShown);
    QTest::newRow("too many arguments")
        << QStringList{"check", ".", argument} << Files() << 2
        << QStringLiteral("vellacort-data: too many arguments: '%1'").arg(kShown);
    QTest::newRow("not a folder")
        << QStringList{"check", argument} << Files() << 2
        << QStringLiteral("vellacort-data: '%1' is not a folder").arg(kShown);
    QTest::newRow("an unknown option")
        << QStringList{"check", "--" + argument} << Files() << 2
        << QStringLiteral(
               "vellacort-data: Unknown option 'OcU+001B[2JU+001B]0;ownedU+0007U+001B[31mean%1…")
               .arg(QString(100 - 16 - kHostile.size(), u'x'));
}

void tst_hostileinput::quotedInputIsSafe()
{
    QFETCH(QStringList, arguments);
    QFETCH(Files, files);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(it.key())).path()));
        writeFile(dir.filePath(it.key()), it.value());
    }

    const RawRun run = runRaw(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    for (const QByteArray &stream : {run.out, run.err}) {
        const auto control = firstControl(stream);
        QVERIFY2(!control,
                 qPrintable(QStringLiteral("U+%1 written").arg(*control, 4, 16, QLatin1Char('0'))));
        for (const QByteArray &line : stream.split('\n'))
            QVERIFY2(line.size() < 1000, line.first(200).constData());
    }
    const QStringList lines = QString::fromUtf8(run.out + run.err).split(u'\n');
    if (expected.endsWith(QLatin1String(": "))) { // a message whose end is not ours to fix
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &l) { return l.startsWith(expected); }),
                 qPrintable(run.err));
    } else {
        QVERIFY2(lines.contains(expected), qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(tst_hostileinput)
#include "tst_hostileinput.moc"
