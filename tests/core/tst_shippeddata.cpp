#include "data/records.h"
#include "services/cp1252.h"
#include "tests/support/fakeplatform.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

// The shipped binary files must say exactly what their readable sources say.
class tst_shippeddata : public QObject {
    Q_OBJECT
private slots:
    void filesMatchTheirSources_data();
    void filesMatchTheirSources();
    void terrainsNameTheirSpecials();
};

static QByteArray readShared(const QString &name)
{
    QFile f(QDir(shareDir()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static QList<QStringList> sourceRows(const QString &name)
{
    QList<QStringList> rows;
    for (const QString &line : decodeCp1252(readShared(name)).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        QStringList fields = line.split(QLatin1Char('|'));
        for (QString &f : fields) f = f.trimmed();
        rows << fields;
    }
    return rows;
}

void tst_shippeddata::filesMatchTheirSources_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("length");
    QTest::newRow("terrain") << "Terrain.dat" << "terrain.txt" << TerrainRecord::kLength;
    QTest::newRow("special") << "Special.dat" << "special.txt" << SpecialRecord::kLength;
}

void tst_shippeddata::filesMatchTheirSources()
{
    QFETCH(QString, binary);
    QFETCH(QString, source);
    QFETCH(int, length);
    const QByteArray bytes = readShared(binary);
    const QList<QStringList> rows = sourceRows(source);
    QCOMPARE(bytes.size(), rows.size() * length);
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArrayView record = QByteArrayView(bytes).sliced(i * length, length);
        QList<int> numbers;
        QString name;
        if (length == TerrainRecord::kLength) {
            const TerrainRecord r = decodeTerrainRecord(record);
            name = r.Name;
            numbers = {r.Food, r.Shields, r.Trade, r.IrrigationBonus, r.MiningBonus, r.RoadBonus,
                       r.FirstSpecial, r.SecondSpecial};
        } else {
            const SpecialRecord r = decodeSpecialRecord(record);
            name = r.Name;
            numbers = {r.Food, r.Shields, r.Trade};
        }
        QCOMPARE(name, paddedName(rows[i][0]));
        QList<int> expected;
        for (const QString &f : rows[i].mid(1)) expected << f.toInt();
        QCOMPARE(numbers, expected);
    }
}

void tst_shippeddata::terrainsNameTheirSpecials()
{
    // Terrain, base F/S/T, bonuses, and what its specials add, by name.
    const QStringList expected = {
        "Desert 0/1/0 1/1/1 Oasis 3/0/0 Oil 0/3/0",
        "Plains 1/1/0 1/0/1 Buffalo 0/2/0 Wheat 2/0/0",
        "Grassland 2/0/0 1/0/1 Resources 0/1/0",
        "Forest 1/2/0 0/0/0 Pheasant 2/0/0 Silk 0/0/3",
        "Hills 1/0/0 1/3/0 Coal 0/2/0 Wine 0/0/4",
        "Mountains 0/1/0 0/2/0 Gold 0/0/6 Iron 0/3/0",
        "Tundra 1/0/0 1/0/0 Game 2/1/0 Furs 1/0/3",
        "Glacier 0/0/0 0/1/0 Ivory 1/1/4 Oil 0/4/0",
        "Swamp 1/0/0 0/0/0 Peat 0/4/0 Spice 2/0/4",
        "Jungle 1/0/0 0/0/0 Gems 0/0/4 Fruit 3/0/1",
        "Ocean 1/0/2 0/0/0 Fish 2/0/0 Whales 1/1/0"};
    const QByteArray terrains = readShared("Terrain.dat");
    const QByteArray specials = readShared("Special.dat");
    const auto fst = [](int a, int b, int c) { return QStringLiteral("%1/%2/%3").arg(a).arg(b).arg(c); };
    QStringList got;
    for (int i = 0; i * TerrainRecord::kLength < terrains.size(); ++i) {
        const TerrainRecord t = decodeTerrainRecord(
            QByteArrayView(terrains).sliced(i * TerrainRecord::kLength, TerrainRecord::kLength));
        QStringList parts = {t.Name.trimmed(), fst(t.Food, t.Shields, t.Trade),
                             fst(t.IrrigationBonus, t.MiningBonus, t.RoadBonus)};
        for (int n : {int(t.FirstSpecial), int(t.SecondSpecial)}) {
            if (n == 0) continue;
            const SpecialRecord s = decodeSpecialRecord(QByteArrayView(specials).sliced(
                (n - 1) * SpecialRecord::kLength, SpecialRecord::kLength));
            parts << s.Name.trimmed() << fst(s.Food, s.Shields, s.Trade);
        }
        got << parts.join(' ');
    }
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(tst_shippeddata)
#include "tst_shippeddata.moc"
