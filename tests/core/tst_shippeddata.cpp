#include "data/records.h"
#include "services/cp1252.h"
#include "tests/support/fakeplatform.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

// The data files built for shipping hold exactly these records, byte for byte.
class tst_shippeddata : public QObject {
    Q_OBJECT
private slots:
    void filesHoldTheFixedRecords_data();
    void filesHoldTheFixedRecords();
};

// Name; base Food, Shields, Trade; irrigation, mining and road bonus; the
// record numbers of the first and second special.
static const QList<TerrainRecord> kTerrains = {
    {"Desert", 0, 1, 0, 1, 1, 1, 1, 2},    {"Plains", 1, 1, 0, 1, 0, 1, 3, 4},
    {"Grassland", 2, 0, 0, 1, 0, 1, 5, 0}, {"Forest", 1, 2, 0, 0, 0, 0, 6, 7},
    {"Hills", 1, 0, 0, 1, 3, 0, 8, 9},     {"Mountains", 0, 1, 0, 0, 2, 0, 10, 11},
    {"Tundra", 1, 0, 0, 1, 0, 0, 12, 13},  {"Glacier", 0, 0, 0, 0, 1, 0, 14, 15},
    {"Swamp", 1, 0, 0, 0, 0, 0, 16, 17},   {"Jungle", 1, 0, 0, 0, 0, 0, 18, 19},
    {"Ocean", 1, 0, 2, 0, 0, 0, 20, 21}};

// Name and what the special adds: Food, Shields, Trade. Record 2 is the
// desert's oil and record 15 the glacier's.
static const QList<SpecialRecord> kSpecials = {
    {"Oasis", 3, 0, 0},     {"Oil", 0, 3, 0},      {"Buffalo", 0, 2, 0}, {"Wheat", 2, 0, 0},
    {"Resources", 0, 1, 0}, {"Pheasant", 2, 0, 0}, {"Silk", 0, 0, 3},    {"Coal", 0, 2, 0},
    {"Wine", 0, 0, 4},      {"Gold", 0, 0, 6},     {"Iron", 0, 3, 0},    {"Game", 2, 1, 0},
    {"Furs", 1, 0, 3},      {"Ivory", 1, 1, 4},    {"Oil", 0, 4, 0},     {"Peat", 0, 4, 0},
    {"Spice", 2, 0, 4},     {"Gems", 0, 0, 4},     {"Fruit", 3, 0, 1},   {"Fish", 2, 0, 0},
    {"Whales", 1, 1, 0}};

void tst_shippeddata::filesHoldTheFixedRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected");
    QByteArray terrains, specials;
    for (const TerrainRecord &r : kTerrains)
        terrains += encodeTerrainRecord(r);
    for (const SpecialRecord &r : kSpecials)
        specials += encodeSpecialRecord(r);
    QTest::newRow("terrain") << "Terrain.dat" << terrains;
    QTest::newRow("special") << "Special.dat" << specials;
}

void tst_shippeddata::filesHoldTheFixedRecords()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);
    QFile f(QDir(shippedDir()).filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QCOMPARE(f.readAll(), expected);
}

QTEST_GUILESS_MAIN(tst_shippeddata)
#include "tst_shippeddata.moc"
