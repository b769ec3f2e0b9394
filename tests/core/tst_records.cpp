/*
 * Checks the fixed-length record formats: a ten-byte Windows-1252 name followed by signed 16-bit
 * little-endian numbers, eight in a terrain record and three in a special one. Raw bytes are
 * decoded, compared field by field and encoded back to the same bytes, so both directions must
 * agree. The text codec, the padding of names and the refusal of wrong lengths have tests of their
 * own.
 */
#include "data/records.h"
#include "services/cp1252.h"
#include "services/runtimeerror.h"

#include <QTest>

using namespace vellacort;

class tst_records : public QObject {
    Q_OBJECT
private slots:
    void terrainFields_data();
    void terrainFields();
    void specialFields();
    void namesKeepPaddingAndDecodeCp1252_data();
    void namesKeepPaddingAndDecodeCp1252();
    void cp1252RoundTripsEveryByte();
    void encodeReplacesUnmappableCharacters();
    void wrongLengthIsInputPastEnd();
};

// Takes int so that values such as 0xff need no cast in the braced list; the cast below keeps the
// low eight bits.
static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

void tst_records::terrainFields_data()
{
    QTest::addColumn<QByteArray>("numbers"); // the 16 bytes after the name
    QTest::addColumn<QList<int>>("fields");
    QTest::newRow("small") << bytes({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0})
                           << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // The low byte comes first: 0x34, 0x12 reads as 0x1234 and 0, 1 as 256.
    QTest::newRow("little-endian high bytes")
        << bytes({0x34, 0x12, 0, 1, 0xff, 0x7f, 0, 0, 0, 0, 0, 0, 0x15, 0, 0, 0})
        << QList<int>{0x1234, 256, 32767, 0, 0, 0, 21, 0};
    // Numbers are two's complement: 0, 0x80 is -32768 and 0x9c, 0xff is -100.
    QTest::newRow("negative") << bytes({0xff, 0xff, 0, 0x80, 0xfe, 0xff, 0, 0, 0, 0, 0, 0, 0xff,
                                        0xff, 0x9c, 0xff})
                              << QList<int>{-1, -32768, -2, 0, 0, 0, -1, -100};
}

void tst_records::terrainFields()
{
    QFETCH(QByteArray, numbers);
    QFETCH(QList<int>, fields);
    const TerrainRecord r = decodeTerrainRecord(QByteArray("Grassland ") + numbers);
    QCOMPARE(r.Name, QStringLiteral("Grassland "));
    const QList<int> got = {r.Food,        r.Shields,   r.Trade,        r.IrrigationBonus,
                            r.MiningBonus, r.RoadBonus, r.FirstSpecial, r.SecondSpecial};
    QCOMPARE(got, fields);
    QCOMPARE(encodeTerrainRecord(r), QByteArray("Grassland ") + numbers);
}

void tst_records::specialFields()
{
    const QByteArray raw = QByteArray("Whales    ") + bytes({1, 0, 0xff, 0xff, 0, 0x80});
    const SpecialRecord r = decodeSpecialRecord(raw);
    QCOMPARE(r.Name, QStringLiteral("Whales    "));
    QCOMPARE(r.Food, 1);
    QCOMPARE(r.Shields, -1);
    QCOMPARE(r.Trade, -32768);
    QCOMPARE(encodeSpecialRecord(r), raw);
}

void tst_records::namesKeepPaddingAndDecodeCp1252_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("padded") << QByteArray("Ocean     ") << QStringLiteral("Ocean     ");
    QTest::newRow("exactly ten") << QByteArray("Mountains!") << QStringLiteral("Mountains!");
    // Byte 0x81 has no character in Windows-1252 and is kept as U+0081, so it can be encoded back.
    QTest::newRow("high bytes") << QByteArray("\x80\x9f\xe9\xff\x81     ")
                                << QStringLiteral("\u20ac\u0178\u00e9\u00ff\u0081     ");
    // The length 10 is given because the NUL would otherwise end the text after one character.
    QTest::newRow("controls and NUL")
        << QByteArray("a\0b\tc\r\n<b>", 10) << QString::fromUtf8("a\0b\tc\r\n<b>", 10);
}

void tst_records::namesKeepPaddingAndDecodeCp1252()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, decoded);
    // Sixteen zero bytes bring the ten-byte name up to a full record.
    const TerrainRecord r = decodeTerrainRecord(name + QByteArray(16, '\0'));
    QCOMPARE(r.Name, decoded);
    QCOMPARE(r.Name.size(), kNameLength);
}

void tst_records::cp1252RoundTripsEveryByte()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = decodeCp1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(encodeCp1252(text), all);
    // A Latin-1 codec would pass the round trip too; these two positions tell Windows-1252 apart
    // from it.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x99), QChar(0x2122));
}

void tst_records::encodeReplacesUnmappableCharacters()
{
    QCOMPARE(encodeCp1252(u"a\u0100\u4e2db"), QByteArray("a??b"));
    QCOMPARE(paddedName(QStringLiteral("Extraordinarily")), QStringLiteral("Extraordin"));
    QCOMPARE(paddedName(QStringLiteral("Fish")), QStringLiteral("Fish      "));
}

void tst_records::wrongLengthIsInputPastEnd()
{
    // One byte short of 26 here and one byte over 16 below: the length must match exactly.
    QVERIFY_THROWS_EXCEPTION(RuntimeError, decodeTerrainRecord(QByteArray(25, ' ')));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, decodeSpecialRecord(QByteArray(17, ' ')));
}

QTEST_GUILESS_MAIN(tst_records)
#include "tst_records.moc"
