#include "data/records.h"
#include "model/yield.h"
#include "services/runtimeerror.h"
#include "tests/support/boxnames.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <QTest>

using namespace vellacort;

// Needed for these types to serve as columns of a test table; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(vellacort::YieldArray)
Q_DECLARE_METATYPE(vellacort::Government)

namespace QTest {
// Lets a failed QCOMPARE print the three yields. Qt Test frees the text with delete[], hence
// qstrdup, and the specialization has to come before the first comparison that uses it.
template <> char *toString(const vellacort::YieldArray &y)
{
    return qstrdup(QByteArray::number(y[0]) + ", " + QByteArray::number(y[1]) + ", " +
                   QByteArray::number(y[2]));
}
} // namespace QTest

namespace {

constexpr auto Democracy = Government::DemocracyRepublic;
constexpr auto Monarchy = Government::CommunismFundamentalismMonarchy;
constexpr auto Despotism = Government::Despotism;
// Lies outside the two special columns, 0 and 1.
constexpr int kNoSpecial = -1;
// Marks a row that must return yields rather than throw.
constexpr int kNoError = 0;

// The ticked controls as one readable string, e.g. "River Irrigation Farm".
void tick(TileInputs &in, const QString &ticked)
{
    // SkipEmptyParts lets an empty string tick nothing. Names are split at spaces, so a box has to
    // be given by a single word, such as Offshore.
    for (const QString &word : ticked.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == u"River") {
            in.river = true;
        } else if (word == u"Polluted") {
            in.polluted = true;
        } else {
            const std::optional<Box> box = test::boxNamed(word);
            // A misspelt word stops the run, as ignoring it would test another tile than the row
            // says.
            if (!box) qFatal("unknown box %s", qPrintable(word));
            in.setChecked(*box, true);
        }
    }
}

// v on all three yields of "Plains", through the calculation the window
// runs: with the three multipliers checked, or polluted.
YieldArray throughCalculation(int v, bool multiplied, bool polluted)
{
    TileInputs in;
    // Plains is farmland, so Farm multiplies Food here, and it is not Ocean, so pollution counts.
    in.terrainName = QStringLiteral("Plains    ");
    const auto y = std::int16_t(v);
    // The same number on Food, Shields and Trade shows that Farm, Railroad and Superhwy round
    // alike. The government keeps its default, which must leave the yields unchanged for the
    // tables to hold.
    in.baseYields = {y, y, y};
    in.setChecked(Box::Farm, multiplied);
    in.setChecked(Box::Railroad, multiplied);
    in.setChecked(Box::Superhwy, multiplied);
    in.polluted = polluted;
    return computeTileOutput(in);
}

YieldArray all(int v)
{
    return {std::int16_t(v), std::int16_t(v), std::int16_t(v)};
}

} // namespace

class tst_yield : public QObject {
    Q_OBJECT
private slots:
    void worksRoundingTable_data();
    void worksRoundingTable();
    void pollutionRoundingTable_data();
    void pollutionRoundingTable();
    void roundingOverflow_data();
    void roundingOverflow();
    void tileOutput_data();
    void tileOutput();
    void trimSpacesOnlyRemovesSpaces_data();
    void trimSpacesOnlyRemovesSpaces();
    void namesOfSpacesStayInside_data();
    void namesOfSpacesStayInside();
};

void tst_yield::worksRoundingTable_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("expected");
    // v x 1.5 to the even neighbour, and 1.5 and 7.5 one lower still.
    const int table[16] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22};
    // 3 gives 4.5 and goes down to 4, while 9 gives 13.5 and goes up to 14. 1 gives 1.5, which
    // rounds to 2 and is then lowered to 1.
    for (int v = 0; v < 16; ++v)
        QTest::addRow("%d", v) << v << table[v];
    // Negative yields only come from odd data: -1.5 and -7.5 get no correction.
    QTest::newRow("-1 (-1.5)") << -1 << -2;
    QTest::newRow("-2") << -2 << -3;
    QTest::newRow("-3 (-4.5)") << -3 << -4;
    QTest::newRow("-5 (-7.5)") << -5 << -8;
    QTest::newRow("-7 (-10.5)") << -7 << -10;
    // 21844 x 1.5 = 32766; one more already overflows, which roundingOverflow tests.
    QTest::newRow("largest that fits") << 21844 << 32766;
    // The negative side reaches one step further, since -32768 is even and still fits in 16 bits.
    QTest::newRow("-32767.5 to even") << -21845 << -32768;
}

void tst_yield::worksRoundingTable()
{
    QFETCH(int, v);
    QFETCH(int, expected);
    QCOMPARE(int(worksRounding(std::int16_t(v))), expected);
    QCOMPARE(throughCalculation(v, true, false), all(expected));
}

void tst_yield::pollutionRoundingTable_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("expected");
    // 1, 5 and 9 round up; everything else halves to the even neighbour.
    const int table[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 8};
    // 5 halves to 2.5 and gives 3 instead of the even 2, but 13 halves to 6.5 and gives 6, so the
    // upward exceptions end at 9.
    for (int v = 0; v < 16; ++v)
        QTest::addRow("%d", v) << v << table[v];
    QTest::newRow("-1 (-0.5)") << -1 << 0;
    QTest::newRow("-3 (-1.5)") << -3 << -2;
    // The upward correction is for positive yields: -2.5 goes to the even -2.
    QTest::newRow("-5 (-2.5), no rounding up") << -5 << -2;
    QTest::newRow("-9 (-4.5), no rounding up") << -9 << -4;
    QTest::newRow("-11 (-5.5)") << -11 << -6;
    // Halving cannot leave the 16-bit range, so pollution needs no overflow rows.
    QTest::newRow("32767 (16383.5)") << 32767 << 16384;
    QTest::newRow("-32768") << -32768 << -16384;
    QTest::newRow("-32767 (-16383.5)") << -32767 << -16384;
}

void tst_yield::pollutionRoundingTable()
{
    QFETCH(int, v);
    QFETCH(int, expected);
    QCOMPARE(int(pollutionRounding(std::int16_t(v))), expected);
    QCOMPARE(throughCalculation(v, false, true), all(expected));
}

void tst_yield::roundingOverflow_data()
{
    QTest::addColumn<int>("v");
    // 32767.5 goes to the even 32768, which no longer fits.
    QTest::newRow("21845 (32767.5)") << 21845;
    QTest::newRow("21846 (32769)") << 21846;
    QTest::newRow("32767") << 32767;
    QTest::newRow("-21846 (-32769)") << -21846;
    QTest::newRow("-32768") << -32768;
}

void tst_yield::roundingOverflow()
{
    QFETCH(int, v);
    // Both paths must throw: the helper on its own, and the full calculation, which has to let the
    // error through to its caller.
    const std::function<int()> ways[] = {
        [v] { return int(worksRounding(std::int16_t(v))); },
        [v] { return int(throughCalculation(v, true, false)[Yield::Food]); },
    };
    for (const auto &way : ways) {
        try {
            const int got = way();
            // Reached when nothing was thrown; QFAIL then leaves the test slot at once.
            QFAIL(qPrintable(QStringLiteral("no overflow, gave %1").arg(got)));
        } catch (const RuntimeError &e) {
            // Number and text are written out here, so a change to the constant or the message
            // shows up.
            QCOMPARE(int(e.number()), 6);
            QCOMPARE(e.description(), QStringLiteral("Overflow"));
        }
    }
}

void tst_yield::tileOutput_data()
{
    QTest::addColumn<QString>("terrainName");
    QTest::addColumn<YieldArray>("terrain");
    QTest::addColumn<YieldArray>("bonus");
    QTest::addColumn<YieldArray>("special0");
    QTest::addColumn<YieldArray>("special1");
    QTest::addColumn<int>("specialColumn");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<Government>("government");
    QTest::addColumn<YieldArray>("expected");
    QTest::addColumn<int>("expectedError");

    const YieldArray zero{0, 0, 0};
    const auto row = [&](const char *tag, const QString &name, YieldArray terrain, YieldArray bonus,
                         const char *ticked, Government gov, YieldArray expected) {
        QTest::newRow(tag) << name << terrain << bonus << zero << zero << kNoSpecial
                           << QString::fromLatin1(ticked) << gov << expected << kNoError;
    };
    const auto overflow = [&](const char *tag, const QString &name, YieldArray terrain,
                              YieldArray bonus, YieldArray special0, int column, const char *ticked,
                              Government gov) {
        QTest::newRow(tag) << name << terrain << bonus << special0 << zero << column
                           << QString::fromLatin1(ticked) << gov << zero << int(ErrOverflow);
    };

    // The worked examples.
    row("example A", "Grassland ", {2, 0, 0}, {1, 0, 1}, "River Irrigation Road Farm Superhwy",
        Democracy, {4, 0, 5});
    row("example B", "Ocean     ", {1, 0, 2}, {0, 0, 0},
        "River Irrigation Road Farm Railroad Superhwy Harbor", Monarchy, {2, 0, 2});
    row("example B without Farm", "Ocean     ", {1, 0, 2}, {0, 0, 0},
        "River Irrigation Road Railroad Superhwy Harbor", Monarchy, {2, 0, 3});
    row("example C", "Hills     ", {1, 0, 0}, {0, 3, 0}, "Mining Road Railroad Polluted", Despotism,
        {1, 2, 0});

    // No terrain chosen: empty name, zero yields; it is not "Ocean".
    row("no terrain, nothing", "", zero, zero, "", Monarchy, {0, 0, 0});
    row("no terrain, River", "", zero, zero, "River", Monarchy, {0, 0, 2});
    row("no terrain, River, Democracy", "", zero, zero, "River", Democracy, {0, 0, 3});
    row("no terrain, River, Despotism", "", zero, zero, "River", Despotism, {0, 0, 2});
    row("no terrain, River, Polluted", "", zero, zero, "River Polluted", Monarchy, {0, 0, 1});
    row("no terrain, River, Polluted, Democracy", "", zero, zero, "River Polluted", Democracy,
        {0, 0, 2});
    row("no terrain, River, Polluted, Despotism", "", zero, zero, "River Polluted", Despotism,
        {0, 0, 1});
    row("no terrain, Railroad and Superhwy multiply", "", {0, 2, 3}, zero, "Railroad Superhwy",
        Monarchy, {0, 3, 4});
    row("no terrain, Farm blocks the multipliers", "", {0, 2, 3}, zero,
        "Irrigation Farm Railroad Superhwy", Monarchy, {0, 2, 3});
    row("no terrain, Harbor and Offshore count nothing", "", {1, 1, 0}, zero, "Harbor Offshore",
        Monarchy, {1, 1, 0});

    // Ocean: no river, no pollution, Harbor and Offshore Platform add one each.
    row("Ocean, River and Polluted change nothing", "Ocean", {3, 3, 3}, zero, "River Polluted",
        Monarchy, {3, 3, 3});
    row("Ocean, Harbor", "Ocean", {1, 0, 2}, zero, "Harbor", Monarchy, {2, 0, 2});
    row("Ocean, Offshore Platform", "Ocean", {1, 0, 2}, zero, "Offshore", Monarchy, {1, 1, 2});
    row("Ocean, Harbor and Offshore after works", "Ocean", {1, 1, 2}, zero,
        "Railroad Superhwy Harbor Offshore", Monarchy, {2, 2, 3});
    row("Ocean, Farm blocks Railroad and Superhwy", "Ocean", {1, 3, 3}, zero,
        "Irrigation Farm Railroad Superhwy", Monarchy, {1, 3, 3});
    row("Ocean, Harbor counts before government", "Ocean", {3, 3, 0}, zero, "Harbor", Despotism,
        {3, 2, 0});
    // Despotism after Harbor and Offshore Platform takes back the one they
    // add; before them it would leave 2 alone and show 3.
    row("Ocean, Harbor and Offshore before Despotism", "Ocean", {2, 2, 0}, zero, "Harbor Offshore",
        Despotism, {2, 2, 0});
    row("Grassland, Harbor and Offshore count nothing", "Grassland", {1, 1, 1}, zero,
        "Harbor Offshore", Monarchy, {1, 1, 1});

    // Farm on a terrain outside the five switches off all three multipliers.
    row("Forest, Farm blocks all three", "Forest    ", {3, 3, 3}, zero,
        "Irrigation Farm Railroad Superhwy", Monarchy, {3, 3, 3});
    row("Forest, without Farm Railroad and Superhwy work", "Forest    ", {3, 3, 3}, zero,
        "Irrigation Railroad Superhwy", Monarchy, {3, 4, 4});
    for (const char *farmland : {"Desert", "Grassland", "Hills", "Plains", "Tundra"})
        row(qPrintable(QStringLiteral("%1, Farm multiplies").arg(QLatin1String(farmland))),
            QString::fromLatin1(farmland), {3, 5, 9}, zero, "Irrigation Farm Railroad Superhwy",
            Monarchy, {4, 7, 14});

    // Names compare trimmed of spaces, and with letter case.
    row("spaces around Ocean", "  Ocean   ", {1, 0, 2}, zero, "River Harbor", Monarchy, {2, 0, 2});
    row("lower-case ocean is another terrain", "ocean     ", {1, 0, 2}, zero, "River Harbor",
        Monarchy, {1, 0, 4});
    row("OCEAN is another terrain", "OCEAN", {1, 0, 2}, zero, "Polluted", Monarchy, {1, 0, 1});
    row("tab after Ocean is kept", "Ocean\t", {1, 0, 2}, zero, "River", Monarchy, {1, 0, 4});
    row("spaces around Hills", " Hills    ", {3, 0, 0}, zero, "Irrigation Farm", Monarchy,
        {4, 0, 0});
    row("lower-case hills is no farm terrain", "hills     ", {3, 0, 0}, zero, "Irrigation Farm",
        Monarchy, {3, 0, 0});
    row("Grass Land is no farm terrain", "Grass Land", {3, 0, 0}, zero, "Irrigation Farm", Monarchy,
        {3, 0, 0});

    // Improvements add their own yield only, on every terrain.
    row("Irrigation, Mining, Road bonuses", "Swamp", {1, 1, 1}, {2, 3, 4}, "Irrigation Road",
        Monarchy, {3, 1, 5});
    row("Mining adds Shields only", "Swamp", {1, 1, 1}, {2, 3, 4}, "Mining", Monarchy, {1, 4, 1});
    row("Ocean gets its bonuses too", "Ocean", {1, 0, 2}, {1, 1, 1}, "Irrigation Road", Monarchy,
        {2, 0, 3});

    // The order of the steps.
    row("Trade 2, River, Superhwy, Democracy", "Plains", {0, 0, 2}, zero, "River Superhwy",
        Democracy, {0, 0, 7});
    row("Road bonus before Superhwy", "Plains", {0, 0, 1}, {0, 0, 2}, "Road Superhwy", Monarchy,
        {0, 0, 4});
    row("Despotism after works", "Hills", {2, 0, 0}, zero, "Irrigation Farm", Despotism, {2, 0, 0});
    row("Despotism before pollution", "Plains", {6, 3, 2}, zero, "Polluted", Despotism, {3, 1, 1});
    row("pollution halves last", "Plains", {1, 3, 3}, zero, "Railroad Superhwy Polluted", Democracy,
        {1, 2, 3});
    // Trade 1: Democracy gives 2, halved to 1; halved first it would be 1,
    // then 2.
    row("Democracy before pollution", "Plains", {0, 0, 1}, zero, "Polluted", Democracy, {0, 0, 1});

    // Government.
    row("Democracy leaves Trade 0", "Plains", {2, 2, 0}, zero, "", Democracy, {2, 2, 0});
    row("Democracy: Trade 1 becomes 2, Food and Shields kept", "Plains", {5, 5, 1}, zero, "",
        Democracy, {5, 5, 2});
    row("Despotism: 3 becomes 2, 2 stays", "Plains", {3, 2, 3}, zero, "", Despotism, {2, 2, 2});
    row("Despotism leaves negative yields", "Plains", {-5, 0, 1}, zero, "", Despotism, {-5, 0, 1});
    row("Monarchy changes nothing", "Plains", {5, 5, 5}, zero, "", Monarchy, {5, 5, 5});

    // Specials: the entry's own column, whatever its place in the list.
    const YieldArray wheat{2, 0, 0}, buffalo{0, 2, 1};
    QTest::newRow("special in column 0")
        << "Plains" << YieldArray{1, 1, 0} << zero << buffalo << wheat << 0 << "" << Monarchy
        << YieldArray{1, 3, 1} << kNoError;
    QTest::newRow("special in column 1")
        << "Plains" << YieldArray{1, 1, 0} << zero << buffalo << wheat << 1 << "" << Monarchy
        << YieldArray{3, 1, 0} << kNoError;
    QTest::newRow("no special selected")
        << "Plains" << YieldArray{1, 1, 0} << zero << buffalo << wheat << kNoSpecial << ""
        << Monarchy << YieldArray{1, 1, 0} << kNoError;
    QTest::newRow("special before works")
        << "Plains" << YieldArray{1, 1, 0} << zero << buffalo << wheat << 1 << "Irrigation Farm"
        << Monarchy << YieldArray{4, 1, 0} << kNoError;
    QTest::newRow("special on Ocean, before Harbor")
        << "Ocean" << YieldArray{1, 0, 2} << zero << YieldArray{2, 0, 0} << zero << 0 << "Harbor"
        << Monarchy << YieldArray{4, 0, 2} << kNoError;

    // Values at the edge of the range that still fit.
    row("River to 32767", "Plains", {0, 0, 32765}, zero, "River", Monarchy, {0, 0, 32767});
    row("Despotism at -32768", "Plains", {-32768, 32767, 0}, zero, "", Despotism,
        {-32768, 32766, 0});
    row("Polluted at 32767", "Plains", {32767, -32768, 0}, zero, "Polluted", Monarchy,
        {16384, -16384, 0});
    row("Superhwy to -32768", "Plains", {0, 0, -21845}, zero, "Superhwy", Monarchy, {0, 0, -32768});

    // Every addition and the works rounding raise Overflow when they leave the range.
    overflow("River at 32767", "Plains", {0, 0, 32767}, zero, zero, kNoSpecial, "River", Monarchy);
    overflow("River at 32766", "", {0, 0, 32766}, zero, zero, kNoSpecial, "River", Monarchy);
    overflow("special Food past 32767", "Plains", {32767, 0, 0}, zero, {1, 0, 0}, 0, "", Monarchy);
    overflow("negative special past -32768", "Plains", {-32768, 0, 0}, zero, {-1, 0, 0}, 0, "",
             Monarchy);
    overflow("negative special on Shields", "Plains", {0, -32000, 0}, zero, {0, -769, 0}, 0, "",
             Monarchy);
    overflow("mining bonus", "Hills", {0, 32000, 0}, {0, 768, 0}, zero, kNoSpecial, "Mining",
             Monarchy);
    overflow("negative road bonus", "Hills", {0, 0, -32768}, {0, 0, -1}, zero, kNoSpecial, "Road",
             Monarchy);
    overflow("Farm on 21846", "Grassland", {21846, 0, 0}, zero, zero, kNoSpecial, "Irrigation Farm",
             Monarchy);
    // A name that only looks like one the rules single out gets the general
    // rules, which do what generalRulesInstead says.
    row("river at sea", "Ocean", {2, 2, 2}, zero, "River", Monarchy, {2, 2, 2});
    row("river on \"ocean\" adds Trade", "ocean", {2, 2, 2}, zero, "River", Monarchy, {2, 2, 4});
    row("pollution at sea", "Ocean", {2, 2, 2}, zero, "Polluted", Monarchy, {2, 2, 2});
    row("pollution on \"OCEAN\" halves", "OCEAN", {2, 2, 2}, zero, "Polluted", Monarchy, {1, 1, 1});
    row("Harbor and Offshore Platform at sea", "Ocean", {2, 2, 2}, zero, "Harbor Offshore",
        Monarchy, {3, 3, 2});
    row("Harbor and Offshore Platform on \"0cean\" add nothing", "0cean", {2, 2, 2}, zero,
        "Harbor Offshore", Monarchy, {2, 2, 2});
    row("Farm on Hills keeps the multipliers", "Hills", {2, 2, 2}, zero, "Farm Railroad Superhwy",
        Monarchy, {3, 3, 3});
    row("Farm on \"hills\" ends them", "hills", {2, 2, 2}, zero, "Farm Railroad Superhwy", Monarchy,
        {2, 2, 2});
    overflow("Farm on 21845 (32767.5 to even)", "Grassland", {21845, 0, 0}, zero, zero, kNoSpecial,
             "Irrigation Farm", Monarchy);
    overflow("Railroad on -21846", "", {0, -21846, 0}, zero, zero, kNoSpecial, "Road Railroad",
             Monarchy);
    overflow("Harbor at 32767", "Ocean", {32767, 0, 0}, zero, zero, kNoSpecial, "Harbor", Monarchy);
    overflow("Offshore Platform at 32767", "Ocean", {0, 32767, 0}, zero, zero, kNoSpecial,
             "Offshore", Monarchy);
    overflow("Democracy at 32767", "Plains", {0, 0, 32767}, zero, zero, kNoSpecial, "", Democracy);
    overflow("Democracy after River", "Plains", {0, 0, 32765}, zero, zero, kNoSpecial, "River",
             Democracy);
}

void tst_yield::tileOutput()
{
    QFETCH(QString, terrainName);
    QFETCH(YieldArray, terrain);
    QFETCH(YieldArray, bonus);
    QFETCH(YieldArray, special0);
    QFETCH(YieldArray, special1);
    QFETCH(int, specialColumn);
    QFETCH(QString, ticked);
    QFETCH(Government, government);
    QFETCH(YieldArray, expected);
    QFETCH(int, expectedError);

    TileInputs in;
    in.terrainName = terrainName;
    in.baseYields = terrain;
    in.bonuses = bonus;
    in.specials = {special0, special1};
    // Left untouched when no special is selected, so the default of TileInputs has to mean none.
    if (specialColumn != kNoSpecial) in.specialColumn = specialColumn;
    in.government = government;
    tick(in, ticked);

    try {
        const YieldArray got = computeTileOutput(in);
        // A value returned in an overflow row is a failure by itself, whatever the yields are.
        if (expectedError != kNoError)
            QFAIL(qPrintable(QStringLiteral("no error, gave %1").arg(QTest::toString(got))));
        QCOMPARE(got, expected);
    } catch (const RuntimeError &e) {
        // Also fails a row that expected yields, since its expectedError is 0.
        QCOMPARE(int(e.number()), expectedError);
    }
}

void tst_yield::trimSpacesOnlyRemovesSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padding") << "Ocean     "
                             << "Ocean";
    QTest::newRow("both sides") << "  Ocean "
                                << "Ocean";
    QTest::newRow("inner space kept") << " Grass Land "
                                      << "Grass Land";
    QTest::newRow("tab and newline kept") << "\tOcean\n "
                                          << "\tOcean\n";
    // QString::trimmed would remove this character as well as tabs and newlines, so it cannot
    // stand in for trimSpaces.
    QTest::newRow("non-breaking space kept") << QStringLiteral("Ocean\u00a0") << "Ocean\u00a0";
    // No other character is there to stop at, so trimming has to end at the bounds of the text and
    // give an empty one.
    QTest::newRow("all spaces") << "          "
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_yield::trimSpacesOnlyRemovesSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(trimSpaces(text).toString(), expected);
}

void tst_yield::namesOfSpacesStayInside_data()
{
    QTest::addColumn<QString>("name"); // the record's, before padding
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<YieldArray>("expected");
    // Yields 3, 3, 3 with River, Irrigation, Farm, Railroad and Harbor.
    QTest::newRow("ten spaces") << ""
                                << "" << YieldArray{3, 3, 5};
    // Ocean takes no Trade from the river and Farm blocks Railroad, so Harbor's one Food is the
    // whole change.
    QTest::newRow("Ocean, padded") << "Ocean"
                                   << "Ocean" << YieldArray{4, 3, 3};
    QTest::newRow("spaces, then Ocean") << "     Ocean"
                                        << "Ocean" << YieldArray{4, 3, 3};
    // Hills is farmland: Food and Shields 3 x 1.5 = 4.5 give 4, the river makes Trade 5, and
    // Harbor counts nothing.
    QTest::newRow("a space, Hills, spaces") << " Hills"
                                            << "Hills" << YieldArray{4, 4, 5};
    QTest::newRow("spaces, then one letter") << "         H"
                                             << "H" << YieldArray{3, 3, 5};
}

// The name is read from a record in a buffer of exactly its size and handed
// on without a copy, so that a sanitizer sees any read outside it.
void tst_yield::namesOfSpacesStayInside()
{
    QFETCH(QString, name);
    QFETCH(QString, trimmed);
    QFETCH(YieldArray, expected);

    TerrainRecord written;
    written.Name = paddedName(name);
    written.Food = written.Shields = written.Trade = 3;
    const QByteArray encoded = encodeTerrainRecord(written);
    // A heap block of exactly one record, without the terminator a QByteArray keeps after its
    // data, so a read past the end leaves the allocation.
    const auto bytes = std::make_unique<char[]>(TerrainRecord::kLength);
    std::copy(encoded.begin(), encoded.end(), bytes.get());
    const TerrainRecord record =
        decodeTerrainRecord(QByteArrayView(bytes.get(), TerrainRecord::kLength));
    QCOMPARE(record.Name.size(), qsizetype(kNameLength));

    // The same for the name: ten characters with no terminator behind them.
    const auto text = std::make_unique<QChar[]>(kNameLength);
    std::copy(record.Name.begin(), record.Name.end(), text.get());
    TileInputs in;
    // fromRawData does not copy, so text has to outlive in; it is declared earlier and therefore
    // destroyed later.
    in.terrainName = QString::fromRawData(text.get(), kNameLength);
    in.baseYields = {record.Food, record.Shields, record.Trade};
    in.river = true;
    tick(in, QStringLiteral("Irrigation Farm Railroad Harbor"));
    QCOMPARE(trimSpaces(in.terrainName).toString(), trimmed);
    QCOMPARE(computeTileOutput(in), expected);
}

QTEST_APPLESS_MAIN(tst_yield)
#include "tst_yield.moc"
