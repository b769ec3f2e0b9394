/*
 * Tests how the eight boxes switch each other on and off and how many recalculations that costs. A
 * small model kept here, satisfiesRules for the allowed masks plus expectedClick and two counting
 * helpers for the outcome, is compared with BoxCascade, which starts from a mask, takes clicks
 * through userClick, checkAllBoxes or clearAllBoxes, and records the mask seen at each
 * recalculation. Four tests walk the masks that obey the rules, while cascadeOrder and namedCases
 * pin hand-written sequences and results. State lives in local objects, so the tests do not depend
 * on their order.
 */
#include "model/prerequisites.h"
#include "tests/support/boxnames.h"

#include <algorithm>
#include <bit>
#include <QSet>
#include <QTest>

using namespace vellacort;

namespace {

constexpr BoxMask I = boxBit(Box::Irrigation), M = boxBit(Box::Mining), R = boxBit(Box::Road),
                  F = boxBit(Box::Farm), Rr = boxBit(Box::Railroad), S = boxBit(Box::Superhwy),
                  H = boxBit(Box::Harbor), O = boxBit(Box::OffshorePlatform);
// The eight boxes are taken to fill bits 0 to 7; a ninth would need a wider value here, and the
// loops that count up to it would grow with it.
constexpr BoxMask kAllMask = 0xff;
// Check All cannot end with everything on: it checks Farm after Mining, and Farm sets Irrigation
// and clears Mining, so Mining is the one box left off.
constexpr BoxMask kAfterCheckAll = kAllMask & ~M;

// The three rules, written out on their own so that boxesConsistent is tested,
// not trusted.
bool satisfiesRules(BoxMask m)
{
    // Irrigation and Mining bar each other, while Farm and Railroad each need one other box: Farm
    // alone fails on the second condition, Railroad alone on the third.
    const bool irrigationAndMining = (m & I) && (m & M);
    const bool farmWithoutIrrigation = (m & F) && !(m & I);
    const bool railroadWithoutRoad = (m & Rr) && !(m & R);
    return !irrigationAndMining && !farmWithoutIrrigation && !railroadWithoutRoad;
}

QList<BoxMask> consistentStates()
{
    QList<BoxMask> states;
    // Counting upward gives the ascending order that the comparison with reachableBoxStates relies
    // on. BoxMask must be wider than eight bits, or m would wrap from 0xff to 0 and the loop would
    // not end.
    for (BoxMask m = 0; m <= kAllMask; ++m)
        if (satisfiesRules(m)) states << m;
    return states;
}

QString describe(BoxMask m)
{
    return test::describeBoxes(m);
}

struct Outcome {
    BoxMask mask;
    // Includes the run for the click itself, so it is at least 1.
    int calculations;
};

// What one user click does, row by row of the rules' table: the other boxes
// that change, and one recalculation for the click plus one per other change.
Outcome expectedClick(BoxMask m, Box box)
{
    const bool checking = !(m & boxBit(box));
    // The clicked box flips first, so the helpers below work on a state that already holds the
    // click.
    BoxMask after = m ^ boxBit(box);
    // Gives 1 when the box was on and 0 when it was off already, since a box that does not change
    // costs no recalculation.
    const auto clear = [&](BoxMask b) {
        if (!(after & b)) return 0;
        after &= ~b;
        return 1;
    };
    const auto set = [&](BoxMask b) {
        if (after & b) return 0;
        after |= b;
        return 1;
    };
    int others = 0;
    switch (box) {
    case Box::Irrigation:
        // Unchecking Irrigation takes Farm with it, as Farm may not stand without it: Irrigation
        // plus Farm becomes mask 0 after two runs.
        others = checking ? clear(M) : clear(F);
        break;
    case Box::Mining:
        if (checking) {
            // Irrigation and Farm count as separate changes: from those two, checking Mining
            // leaves Mining alone and costs 1 + 2 = 3 runs.
            others = clear(I);
            others += clear(F);
        }
        break;
    case Box::Road:
        // Checking Road does not bring back a Railroad that fell with it earlier.
        others = checking ? 0 : clear(Rr);
        break;
    case Box::Farm:
        if (checking) {
            // Farm needs Irrigation and Irrigation excludes Mining, so Mining alone turns into
            // Irrigation plus Farm after three runs.
            others = set(I);
            others += clear(M);
        }
        break;
    case Box::Railroad:
        others = checking ? set(R) : 0;
        break;
    case Box::Superhwy:
    case Box::Harbor:
    case Box::OffshorePlatform:
        break;
    }
    return {after, 1 + others};
}

// Check All: Irrigation (when off, one run, and one more for the Mining it
// clears), Mining (always on, clearing Irrigation: two runs, three when Farm
// goes with it), Road when off, Farm (always off by then: three runs), then
// one run for each of Railroad, Superhwy, Harbor and Offshore that was off.
int expectedCheckAllCalculations(BoxMask m)
{
    const auto off = [&](BoxMask b) { return (m & b) ? 0 : 1; };
    const auto on = [&](BoxMask b) { return (m & b) ? 1 : 0; };
    // From mask 0 this is 1 + 0 + 2 + 0 + 1 + 3 + 1 + 1 + 1 + 1 = 11, the length of the first
    // sequence in cascadeOrder_data.
    return off(I) + on(M) + 2 + on(F) + off(R) + 3 + off(Rr) + off(S) + off(H) + off(O);
}

// Clear All unchecks every checked box exactly once and never checks one.
int expectedClearAllCalculations(BoxMask m)
{
    // A box that falls with another, such as Farm with Irrigation, is already off when its turn
    // comes, so the number of set bits is the whole count.
    return std::popcount(m);
}

} // namespace

class tst_prerequisites : public QObject {
    Q_OBJECT
private slots:
    void ninetySixConsistentStates();
    void reachableStatesAreTheConsistentOnes();
    void userClickFromEveryState();
    // Qt Test calls the _data slot first and then runs the slot of the same name once per row.
    void bulkButtonsFromEveryState_data();
    void bulkButtonsFromEveryState();
    void cascadeOrder_data();
    void cascadeOrder();
    void namedCases_data();
    void namedCases();
};

void tst_prerequisites::ninetySixConsistentStates()
{
    // Irrigation, Mining and Farm allow 4 combinations, Road and Railroad 3, and the three
    // independent boxes 8, which gives 4 x 3 x 8 = 96.
    QCOMPARE(consistentStates().size(), 96);
    // Goes through all 256 masks, so boxesConsistent must also reject the 160 that break a rule.
    for (BoxMask m = 0; m <= kAllMask; ++m)
        QVERIFY2(boxesConsistent(m) == satisfiesRules(m), qPrintable(describe(m)));
}

void tst_prerequisites::reachableStatesAreTheConsistentOnes()
{
    // In ascending order, as the data tool lists them.
    QCOMPARE(reachableBoxStates(), consistentStates());
}

void tst_prerequisites::userClickFromEveryState()
{
    QSet<BoxMask> reached;
    for (const BoxMask start : consistentStates()) {
        for (const Box box : kAllBoxes) {
            // A new cascade for each click keeps the recorded runs down to those of that one
            // click.
            BoxCascade boxes(start);
            boxes.userClick(box);
            const int runs = int(boxes.recalculations().size());
            const Outcome expected = expectedClick(start, box);
            const QString what =
                QStringLiteral("%1 from %2").arg(describe(boxBit(box)), describe(start));
            QVERIFY2(boxesConsistent(boxes.mask()), qPrintable(what));
            QVERIFY2(satisfiesRules(boxes.mask()), qPrintable(what));
            QCOMPARE(describe(boxes.mask()), describe(expected.mask));
            QVERIFY2(runs == expected.calculations,
                     qPrintable(QStringLiteral("%1: %2 recalculations, expected %3")
                                    .arg(what)
                                    .arg(runs)
                                    .arg(expected.calculations)));
            // One recalculation for every box that changed, the clicked one included.
            QCOMPARE(runs, std::popcount(start ^ boxes.mask()));
            reached << boxes.mask();
        }
    }
    // Clicks alone lead from the consistent states to every consistent state.
    QCOMPARE(reached.size(), 96);
}

void tst_prerequisites::bulkButtonsFromEveryState_data()
{
    QTest::addColumn<bool>("checkAll");
    QTest::newRow("Check All") << true;
    QTest::newRow("Clear All") << false;
}

void tst_prerequisites::bulkButtonsFromEveryState()
{
    QFETCH(bool, checkAll);
    QSet<int> counts;
    for (const BoxMask start : consistentStates()) {
        BoxCascade boxes(start);
        if (checkAll)
            checkAllBoxes(boxes);
        else
            clearAllBoxes(boxes);
        const QList<BoxMask> &runs = boxes.recalculations();
        const QString what = describe(start);
        // The final state does not depend on the start. Comparing descriptions instead of numbers
        // makes a failure name the boxes.
        QCOMPARE(describe(boxes.mask()), describe(checkAll ? kAfterCheckAll : 0));
        const int expected =
            checkAll ? expectedCheckAllCalculations(start) : expectedClearAllCalculations(start);
        QVERIFY2(runs.size() == expected,
                 qPrintable(QStringLiteral("from %1: %2 recalculations, expected %3")
                                .arg(what)
                                .arg(runs.size())
                                .arg(expected)));
        // The last run sees the final state, so the figures end up right.
        if (!runs.isEmpty()) QCOMPARE(describe(runs.last()), describe(boxes.mask()));
        counts << int(runs.size());
    }
    // Check All needs 5 runs when only Mining and Farm are off (2 + 3) and 12 from Mining alone (1
    // + 1 + 2 + 1 + 3 + 4). Clear All stops at 7 because Irrigation and Mining are never on
    // together, so no start has eight boxes set.
    const int low = checkAll ? 5 : 0, high = checkAll ? 12 : 7;
    QCOMPARE(*std::min_element(counts.cbegin(), counts.cend()), low);
    QCOMPARE(*std::max_element(counts.cbegin(), counts.cend()), high);
}

void tst_prerequisites::cascadeOrder_data()
{
    QTest::addColumn<BoxMask>("start");
    QTest::addColumn<bool>("checkAll");
    QTest::addColumn<QList<BoxMask>>("seen"); // the boxes at each recalculation, in order

    // From the opening state, Check All runs eleven recalculations; the ones
    // nested inside Mining's and Farm's clicks see the intermediate states.
    QTest::newRow("Check All from the opening state") << BoxMask(0) << true
                                                      << QList<BoxMask>{I,
                                                                        M,
                                                                        M,
                                                                        M | R,
                                                                        I | R | F,
                                                                        I | R | F,
                                                                        I | R | F,
                                                                        I | R | F | Rr,
                                                                        I | R | F | Rr | S,
                                                                        I | R | F | Rr | S | H,
                                                                        kAfterCheckAll};
    // Irrigation takes Farm along and Road takes Railroad, so those pairs record the same mask
    // twice: seven runs from five effective clicks.
    QTest::newRow("Clear All after Check All")
        << kAfterCheckAll << false
        << QList<BoxMask>{
               R | Rr | S | H | O, R | Rr | S | H | O, S | H | O, S | H | O, H | O, O, 0};
    // Irrigation is on already, so Mining's click is the first to act and clears Irrigation and
    // Farm in three runs. Farm's click undoes that in three more, and the boxes end where they
    // began.
    QTest::newRow("Check All a second time")
        << kAfterCheckAll << true
        << QList<BoxMask>{R | M | Rr | S | H | O, R | M | Rr | S | H | O, R | M | Rr | S | H | O,
                          kAfterCheckAll,         kAfterCheckAll,         kAfterCheckAll};
    QTest::newRow("Clear All on all clear") << BoxMask(0) << false << QList<BoxMask>{};
}

void tst_prerequisites::cascadeOrder()
{
    QFETCH(BoxMask, start);
    QFETCH(bool, checkAll);
    QFETCH(QList<BoxMask>, seen);
    BoxCascade boxes(start);
    if (checkAll)
        checkAllBoxes(boxes);
    else
        clearAllBoxes(boxes);
    // As string lists, a mismatch is reported with its index and the names of the boxes.
    QStringList got, expected;
    for (BoxMask m : boxes.recalculations())
        got << describe(m);
    for (BoxMask m : seen)
        expected << describe(m);
    QCOMPARE(got, expected);
}

void tst_prerequisites::namedCases_data()
{
    QTest::addColumn<BoxMask>("start");
    // The box travels through the table as an int and is cast back in namedCases.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<BoxMask>("expected");
    QTest::addColumn<int>("calculations");

    const auto row = [](const char *tag, BoxMask start, Box clicked, BoxMask expected, int n) {
        QTest::newRow(tag) << start << int(clicked) << expected << n;
    };
    row("Mining while Farm is checked", I | F, Box::Mining, M, 3);
    row("Farm while Mining is checked", M, Box::Farm, I | F, 3);
    row("unchecking Road unchecks Railroad", R | Rr, Box::Road, 0, 2);
    row("checking Railroad checks Road", 0, Box::Railroad, R | Rr, 2);
    row("unchecking Railroad keeps Road", R | Rr, Box::Railroad, R, 1);
    row("unchecking Farm keeps Irrigation", I | F, Box::Farm, I, 1);
    row("Superhwy without Road", 0, Box::Superhwy, S, 1);
    row("Harbor alone", 0, Box::Harbor, H, 1);
    row("Offshore Platform alone", I | F, Box::OffshorePlatform, I | F | O, 1);
    row("Irrigation clears Mining", M | R, Box::Irrigation, I | R, 2);
    row("unchecking Irrigation clears Farm", I | F | Rr | R, Box::Irrigation, Rr | R, 2);
}

void tst_prerequisites::namedCases()
{
    QFETCH(BoxMask, start);
    QFETCH(int, clicked);
    QFETCH(BoxMask, expected);
    QFETCH(int, calculations);
    BoxCascade boxes(start);
    boxes.userClick(static_cast<Box>(clicked));
    QCOMPARE(describe(boxes.mask()), describe(expected));
    QCOMPARE(int(boxes.recalculations().size()), calculations);
}

QTEST_APPLESS_MAIN(tst_prerequisites)
#include "tst_prerequisites.moc"
