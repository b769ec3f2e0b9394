// vellacort-data on hostile input: text that would drive the terminal, fields
// of a megabyte, files far larger than any data file can be, and too little
// memory.
#include "tests/datatool/toolrun.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace vellacort;
using namespace vellacort::test;

using Files = QMap<QString, QByteArray>;

class tst_hostileinput : public QObject {
    Q_OBJECT
private slots:
    void quotedInputIsSafe_data();
    void quotedInputIsSafe();
    void tooLargeIsNotRead_data();
    void tooLargeIsNotRead();
    void largestInputsWithinTheBound();
    void outOfMemoryIsOneLine();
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The memory a command is given: its heap, as RLIMIT_DATA counts it. The
// address sanitizer's shadow memory counts too, so a sanitized build runs
// without a limit.
constexpr rlim_t kMiB = 1024 * 1024;
constexpr rlim_t kTwiceTheBiggestNeed = 320 * kMiB; // build needs 160 MiB at most

RawRun runRaw(const QStringList &arguments, const QString &workDir, rlim_t memory = 0)
{
    QProcess process;
    if (memory != 0 && !kSanitized)
        process.setChildProcessModifier([memory] {
            const rlimit limit{memory, memory};
            setrlimit(RLIMIT_DATA, &limit);
        });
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
    // A name holding a control character never reads as double-encoded (what
    // it would stand for is no printable text), so this one is only long.
    QTest::newRow("build: a name encoded twice")
        << QStringList{"build"}
        << csvFiles(kHeader + "\nÃ©" + QByteArray(1 << 20, 'x') + ",1,0,2,0,0,0,1,2\n") << 1
        << QStringLiteral("terrain.csv:2:1: Name \"Ã©%1…\" is probably \"é%2…\" encoded twice: "
                          "the spreadsheet opened the file in another character set; open it "
                          "again choosing UTF-8, or give --keep-names to keep the name as it is")
               .arg(QString(98, u'x'), QString(99, u'x'));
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
            QVERIFY2(line.size() < 1000, line.left(200).constData());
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

// A header and 32767 records, in lines of `fieldsPerLine` fields of
// `fieldWidth` characters, at most `bytes` long.
QByteArray widestLines(int fieldsPerLine, int fieldWidth, qsizetype bytes)
{
    QByteArray line;
    for (int i = 0; i < fieldsPerLine; ++i)
        line += QByteArray(fieldWidth, 'a') + (i + 1 < fieldsPerLine ? "," : "\n");
    return (kHeader + "\n" + line.repeated(32767)).left(bytes);
}

QByteArray records(const char *format, int count)
{
    QByteArray lines;
    for (int n = 1; n <= count; ++n)
        lines += QByteArray(format).replace("#", QByteArray::number(n).rightJustified(5, '0'));
    return lines;
}

// Files a byte past their bound and far past it, sparse: refused at once with
// one message, before anything is read.
void tst_hostileinput::tooLargeIsNotRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("large"); // made that many bytes long
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QStringList>("expected"); // the whole of standard error

    const Files csv = csvFiles(kHeader + "\nOcean,1,0,2,0,0,0,1,2\n");
    const Files dat = datFiles(numberedTerrains());
    const QString csvBound = QStringLiteral("more than the 8388608 bytes that a header and 32767 "
                                            "records could need; it was not read");
    const QString terrainBound = QStringLiteral("more than the 851942 bytes of 32767 records, the "
                                                "most that could make sense; it was not read");
    const QString refused = QStringLiteral("vellacort-data: 1 problem, so no file was written");
    QTest::newRow("build: terrain.csv of 1 GiB")
        << QStringList{"build"} << csv << "terrain.csv" << (qint64(1) << 30)
        << QStringList{"terrain.csv: is 1073741824 bytes, " + csvBound, refused};
    QTest::newRow("build: special.csv a byte too long")
        << QStringList{"build"} << csv << "special.csv" << qint64(8388609)
        << QStringList{"special.csv: is 8388609 bytes, " + csvBound, refused};
    QTest::newRow("check: Terrain.dat of 1 GiB")
        << QStringList{"check"} << dat << "Terrain.dat" << (qint64(1) << 30)
        << QStringList{"Terrain.dat: error: is 1073741824 bytes, " + terrainBound};
    QTest::newRow("check: Special.dat a byte too long")
        << QStringList{"check"} << dat << "Special.dat" << qint64(524273)
        << QStringList{"Special.dat: error: is 524273 bytes, more than the 524272 bytes of 32767 "
                       "records, the most that could make sense; it was not read"};
    QTest::newRow("dump: Terrain.dat of 1 GiB")
        << QStringList{"dump"} << dat << "Terrain.dat" << (qint64(1) << 30)
        << QStringList{"Terrain.dat: is 1073741824 bytes, " + terrainBound, refused};
    QTest::newRow("table: Terrain.dat of 1 GiB")
        << QStringList{"table"} << dat << "Terrain.dat" << (qint64(1) << 30)
        << QStringList{"Terrain.dat: is 1073741824 bytes, " + terrainBound};
    // The old file is kept to be put back should the replacement fail.
    QTest::newRow("build: over a Terrain.dat of 1 GiB")
        << QStringList{"build"} << csv << "Terrain.dat"
        << (qint64(1) << 30)
        // build reads the file it replaces, to say what changes.
        << QStringList{"Terrain.dat: is 1073741824 bytes, " + QString(terrainBound),
                       "vellacort-data: 1 problem, so no file was written"};
}

void tst_hostileinput::tooLargeIsNotRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(Files, files);
    QFETCH(QString, large);
    QFETCH(qint64, size);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(dir.filePath(it.key()), it.value());
    QFile file(dir.filePath(large));
    QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(size));
    file.close();
    const QStringList before = filesIn(dir.path());

    const RawRun run = runRaw(arguments, dir.path(), 64 * kMiB);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts), expected);
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(QFileInfo(file).size(), size);
}

// The largest files each command accepts, in the shapes that need the most
// memory, within twice what they were measured to need.
void tst_hostileinput::largestInputsWithinTheBound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 32767 records each: accepted, and the record files as large as allowed.
    writeFile(dir.filePath("terrain.csv"), kHeader + "\n" + records("T#,1,0,2,0,0,0,1,2\n", 32767));
    writeFile(dir.filePath("special.csv"),
              "Name,Food,Shields,Trade\n" + records("S#,1,1,1\n", 32767));
    RawRun run = runRaw({"build"}, dir.path(), kTwiceTheBiggestNeed);
    QCOMPARE(run.err, QByteArray("Terrain.dat:12:1: warning: records 12 to 32767 are never listed: "
                                 "the window lists records 1 to 11\n"));
    QCOMPARE(run.out, QByteArray("Terrain.dat: 32767 records\nSpecial.dat: 32767 records\n"));
    QCOMPARE(QFileInfo(dir.filePath("Terrain.dat")).size(), 851942);
    QCOMPARE(QFileInfo(dir.filePath("Special.dat")).size(), 524272);
    for (const char *command : {"check", "table"}) {
        run = runRaw({command}, dir.path(), kTwiceTheBiggestNeed);
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    run = runRaw({"dump", "--force"}, dir.path(), kTwiceTheBiggestNeed);
    QVERIFY2(run.exitCode == 0, run.err.constData());

    // A record more is one problem, and the rest of the file is not read.
    writeFile(dir.filePath("terrain.csv"), kHeader + "\n" + records("T#,1,0,2,0,0,0,1,2\n", 40000));
    run = runRaw({"build"}, dir.path(), kTwiceTheBiggestNeed);
    QCOMPARE(QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts),
             QStringList({"terrain.csv:32769:1: more than 32767 records: a record file holds at "
                          "most 32767, so this line and those after it were not read",
                          "vellacort-data: 1 problem, so no file was written"}));

    // Both files 8 MiB of lines of 32 short fields, the most a row holds: a
    // problem on each line, the first 1000 of each file kept, 100 listed.
    writeFile(dir.filePath("terrain.csv"), widestLines(32, 7, 8 << 20));
    writeFile(dir.filePath("special.csv"), widestLines(32, 7, 8 << 20));
    run = runRaw({"build"}, dir.path(), kTwiceTheBiggestNeed);
    QCOMPARE(run.exitCode, 1);
    QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 102);
    QCOMPARE(lines[0], "terrain.csv:2:1: wrong number of fields: 32 where 9 are needed, Name to "
                       "SecondSpecial");
    QCOMPARE(lines.sliced(100), QStringList({"and 1902 more", "vellacort-data: 2002 problems, so "
                                                              "no file was written"}));

    // Lines of more fields than a row holds are each no row.
    writeFile(dir.filePath("terrain.csv"), widestLines(128, 1, 8 << 20));
    run = runRaw({"build"}, dir.path(), kTwiceTheBiggestNeed);
    lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], "terrain.csv:2:65: more than 32 fields on one line: a record has at most "
                       "11, and spreadsheets add only empty ones");
    QCOMPARE(lines.last(), "vellacort-data: 33768 problems, so no file was written");
}

// Memory running out, here because the command is given less than it needs,
// ends the command with one line and status 1, and writes nothing.
void tst_hostileinput::outOfMemoryIsOneLine()
{
    if (kSanitized) QSKIP("the address sanitizer's memory cannot be limited");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("terrain.csv"), widestLines(32, 7, 8 << 20));
    writeFile(dir.filePath("special.csv"), widestLines(32, 7, 8 << 20));
    writeFile(dir.filePath("Terrain.dat"), "old terrain");
    const QStringList before = filesIn(dir.path());
    // From where the program has started to well below what build needs.
    for (const rlim_t memory : {24 * kMiB, 48 * kMiB, 96 * kMiB}) {
        const RawRun run = runRaw({"build"}, dir.path(), memory);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("vellacort-data: not enough memory\n"));
        QCOMPARE(filesIn(dir.path()), before);
        QCOMPARE(readFile(dir.filePath("Terrain.dat")), QByteArray("old terrain"));
    }
}

QTEST_GUILESS_MAIN(tst_hostileinput)
#include "tst_hostileinput.moc"
