// The data tool's reading of the two files against the window's loaders on
// the same bytes: the same terrains, specials and yields, faults included.
#include "data/loaders.h"
#include "data/terrainlist.h"
#include "services/runtimeerror.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinglist.h"

#include <QFile>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

class tst_terrainlist : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheLoaders_data();
    void sameAsTheLoaders();
    void recordBytesFaultLikeTheSeam_data();
    void recordBytesFaultLikeTheSeam();
};

static QByteArray readShipped(const QString &name)
{
    QFile f(shippedDir() + "/" + name);
    // Ends the run, as QVERIFY cannot be used in a function that returns a value.
    if (!f.open(QIODevice::ReadOnly)) qFatal("no shipped %s", qPrintable(name));
    return f.readAll();
}

// A terrain as the window shows it after choosing it, through the loaders.
struct Shown {
    QString name;
    int recordNo;
    QStringList specials;
    // Indexed by special column, 0 or 1. A column with no listed special keeps its initial value
    // on both sides and so compares equal.
    std::array<YieldArray, 2> specialYields;
    YieldArray base, bonus;
    bool operator==(const Shown &) const = default;
};

static QList<Shown> throughTheLoaders(const QByteArray &terrains, const QByteArray &specials)
{
    // The loaders read through the platform, so the bytes are first stored there as files.
    FakePlatform p;
    p.writeFile("Terrain.dat", terrains);
    p.writeFile("Special.dat", specials);
    TileData data;
    RecordingList combo;
    FillTerrainCombo(p, data, combo);
    QList<Shown> shown;
    for (const auto &[name, recordNo] : combo.entries) {
        TileData chosen; // column 1 left by an earlier choice is nobody's
        // FillSpecialsList works from the record read into chosen, so this call has to come first.
        if (!GetTerrainRecord(p, chosen, recordNo)) qFatal("a listed record did not read");
        RecordingList list;
        FillSpecialsList(p, chosen, list);
        Shown s{name, recordNo, {}, {}, chosen.TerrainFST, chosen.BonusFST};
        for (const auto &[special, column] : list.entries) {
            s.specials << special;
            // The yields are found by the column stored with the entry, not by its place in the
            // list.
            s.specialYields[column] = chosen.SpecialFST[column];
        }
        shown << s;
    }
    return shown;
}

static QList<Shown> decoded(const QByteArray &terrains, const QByteArray &specials)
{
    QList<Shown> shown;
    for (const ListedTerrain &t : listedTerrains(terrains, specials)) {
        Shown s{t.data.TerrainRec.Name, t.data.RecordNo, t.specials, {},
                t.data.TerrainFST,      t.data.BonusFST};
        // Here the place in the list serves as the column, which holds because a second special is
        // not listed without a first.
        for (qsizetype column = 0; column < t.specials.size(); ++column)
            s.specialYields[column] = t.data.SpecialFST[column];
        shown << s;
    }
    return shown;
}

void tst_terrainlist::sameAsTheLoaders_data()
{
    QTest::addColumn<QByteArray>("terrains");
    QTest::addColumn<QByteArray>("specials");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("specialsListed");

    const QByteArray threeSpecials = specialFile(
        {special("Fish", 2, 0, 0), special("Whales", 1, 1, 0), special("Oil", 0, 3, 0)});
    const auto eleven = [](std::initializer_list<TerrainRecord> first) {
        // A record takes 26 bytes, so mid drops as many numbered records as first supplies and the
        // file keeps eleven.
        return terrainFile(first) + numberedTerrains(11).mid(int(first.size()) * 26);
    };
    QTest::newRow("shipped") << readShipped("Terrain.dat") << readShipped("Special.dat") << 11
                             << 21;
    QTest::newRow("more than eleven") << numberedTerrains(14) << threeSpecials << 11 << 11;
    QTest::newRow("short file") << numberedTerrains(4) << threeSpecials << 4 << 4;
    // 25 bytes are one short of a record, so a seventh terrain is not listed.
    QTest::newRow("partial record")
        << numberedTerrains(6) + QByteArray(25, 'x') << threeSpecials << 6 << 6;
    // Ocean lists two specials, Hills one and the nine numbered terrains nine: 12.
    QTest::newRow("two specials, yields and bonuses")
        << eleven({terrain("Ocean", {1, 0, 2, 4, 5, 6}, 1, 2), terrain("Hills", {1, 0, 0}, 3, 0)})
        << threeSpecials << 11 << 12;
    // A first number of 0 or below ends the list even when the second is valid, so A and B add
    // nothing to the nine.
    QTest::newRow("first special 0 or negative")
        << eleven({terrain("A", {}, 0, 1), terrain("B", {}, -3, 0)}) << threeSpecials << 11 << 9;
    // A second number of -1, or of 4 with three records in the file, is dropped while the first
    // special stays: 1 + 1 + 9 = 11.
    QTest::newRow("second special negative or past the end")
        << eleven({terrain("A", {}, 1, -1), terrain("B", {}, 2, 4)}) << threeSpecials << 11 << 11;
    // 40 bytes hold two records of 16 and half of the third, so special 3 cannot be read and A
    // lists one.
    QTest::newRow("Special.dat with a partial record")
        << eleven({terrain("A", {}, 1, 3)}) << threeSpecials.first(40) << 11 << 11;
    QTest::newRow("empty Terrain.dat") << QByteArray() << threeSpecials << 0 << 0;
}

void tst_terrainlist::sameAsTheLoaders()
{
    QFETCH(QByteArray, terrains);
    QFETCH(QByteArray, specials);
    QFETCH(int, listed);
    QFETCH(int, specialsListed);
    const QList<Shown> expected = throughTheLoaders(terrains, specials);
    // The loaders' result is held against fixed counts first; otherwise two readers that both list
    // nothing would agree and pass.
    QCOMPARE(expected.size(), listed);
    int specialCount = 0;
    for (const Shown &s : expected)
        specialCount += int(s.specials.size());
    QCOMPARE(specialCount, specialsListed);
    QCOMPARE(decoded(terrains, specials), expected);
}

void tst_terrainlist::recordBytesFaultLikeTheSeam_data()
{
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<int>("error"); // 0: read
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("last whole") << 3 << 0;
    QTest::newRow("partial") << 4 << int(ErrInputPastEndOfFile);
    QTest::newRow("past the end") << 5 << int(ErrInputPastEndOfFile);
    QTest::newRow("0") << 0 << int(ErrBadRecordNumber);
    QTest::newRow("negative") << -1 << int(ErrBadRecordNumber);
}

void tst_terrainlist::recordBytesFaultLikeTheSeam()
{
    QFETCH(int, recordNo);
    QFETCH(int, error);
    // Fourteen bytes in records of four: 1 to 3 are whole, 4 has two bytes and 5 has none.
    const QByteArray file = "aaaabbbbccccdd";
    RecordBytes records(file, 4);
    try {
        const QByteArray record = records.record(recordNo);
        // Reached when the read worked, so a row that expects an error fails here.
        QCOMPARE(error, 0);
        QCOMPARE(record, file.mid((recordNo - 1) * 4, 4));
    } catch (const RuntimeError &e) {
        QCOMPARE(int(e.number()), error);
    }
}

QTEST_GUILESS_MAIN(tst_terrainlist)
#include "tst_terrainlist.moc"
