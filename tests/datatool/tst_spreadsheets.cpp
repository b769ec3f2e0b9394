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

// Feeds saved CSV pairs to the build command and compares its messages, its exit code and the
// resulting files byte for byte. Each data row names a folder of CSV files, the options, and the
// expected output; build() copies the pair into a temporary folder beside two old data files and
// runs the tool there. An empty list of problems selects the success branch, which expects the
// shipped files with two names changed. Otherwise the old bytes must still be in place.
class tst_spreadsheets : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
};

// Too short and too plain to be taken for real records, so a file that was written cannot pass for
// one left alone.
static const QByteArray kOldTerrain = "old terrain bytes";
static const QByteArray kOldSpecial = "old special bytes";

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
    // Read only when problems is empty, so rows that expect problems leave it empty; a row that
    // builds needs both names.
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
    // Uses the same files as the row before. With the option the doubled names are no problem and
    // go into the records as they stand.
    QTest::newRow("LibreOffice, double-encoded, kept")
        << "lo-double-encoded" << QStringList{"--keep-names"} << QStringList{} << QStringList{}
        << QStringList{"Mar\u00c3\u00a9cage", "\u00c3\u2030pices"};
    QTest::newRow("Gnumeric, commas")
        << "gnumeric-default" << QStringList{} << QStringList{} << QStringList{} << source;
    // Expects the same message as the files with a mark, so the encoding has to be recognised from
    // the text itself.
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
    // VELLACORT_SPREADSHEETS must be defined as a string literal for the build, since it is joined
    // here to the slash after it.
    const QString saved = QStringLiteral(VELLACORT_SPREADSHEETS "/") + folder;
    for (const char *name : {"terrain.csv", "special.csv"})
        writeFile(dir.filePath(name), readFile(saved + "/" + name));
    // Old files are there in every case: a successful build has to replace them, and a refused one
    // has to leave them.
    writeFile(dir.filePath("Terrain.dat"), kOldTerrain);
    writeFile(dir.filePath("Special.dat"), kOldSpecial);

    const ToolRun run = runTool(QStringList{"build"} + options, dir.path());
    QCOMPARE(run.errLines, problems);
    QStringList out = run.out.split(u'\n', Qt::SkipEmptyParts);
    if (problems.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        const QStringList written = {"Terrain.dat: 11 records", "Special.dat: 21 records"};
        // The order counts: notes on the encoding come first, then one line for each file written.
        QCOMPARE(out, said + written);
        // Compares the whole file, so the records that were not renamed must also come through the
        // CSV unchanged.
        QCOMPARE(
            readFile(dir.filePath("Terrain.dat")),
            renamed(readFile(shippedDir() + "/Terrain.dat"), TerrainRecord::kLength, 9, names[0]));
        QCOMPARE(
            readFile(dir.filePath("Special.dat")),
            renamed(readFile(shippedDir() + "/Special.dat"), SpecialRecord::kLength, 17, names[1]));
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(out, said);
        // Both files are checked, because a problem in either CSV must keep the two from being
        // written.
        QCOMPARE(readFile(dir.filePath("Terrain.dat")), kOldTerrain);
        QCOMPARE(readFile(dir.filePath("Special.dat")), kOldSpecial);
    }
    // Nothing else may remain in the folder after either outcome, such as a temporary or backup
    // file.
    QCOMPARE(filesIn(dir.path()),
             QStringList({"Special.dat", "Terrain.dat", "special.csv", "terrain.csv"}));
}

QTEST_GUILESS_MAIN(tst_spreadsheets)
#include "tst_spreadsheets.moc"
