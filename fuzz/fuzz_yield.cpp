// The tile calculation over any 16-bit yields, names and box states. Two
// judges that share nothing with the library's code:
//  - the rules evaluated another way: each yield on its own, in doubles that
//    never wrap, rounded by the processor's round-to-nearest-even, with every
//    value a step makes noted; the library must give the same figures, or
//    raise Overflow (error 6) exactly when one of those values left the
//    16-bit range;
//  - relations the rules promise between two runs (padding of the name,
//    boxes that do not count on a terrain, the special that is not selected,
//    one yield's inputs never moving another yield).

#include "fuzz/fuzzinput.h"
#include "model/yield.h"
#include "services/cp1252.h"
#include "services/runtimeerror.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace vellacort;
using namespace vellacort::fuzz;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_yield: %s\n", what);
    std::abort();
}

void expect(bool condition, const char *what)
{
    if (!condition) fail(what);
}

// What a run gives: the figures, or none when it raised Overflow.
using Outcome = std::optional<YieldArray>;

Outcome libraryOutcome(const TileInputs &in)
{
    try {
        return computeTileOutput(in);
    } catch (const RuntimeError &e) {
        expect(e.number() == ErrOverflow, "the calculation raised an error other than 6");
        expect(e.description() == QLatin1String("Overflow"), "error 6 without its description");
        return std::nullopt;
    }
}

// ---- The first judge -------------------------------------------------------

std::u16string trimmedOfSpaces(const QString &name)
{
    const std::u16string text = name.toStdU16String();
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

struct Verdict {
    std::array<double, 3> yields{};
    bool leftRange = false;
};

Verdict judge(const TileInputs &in)
{
    const std::u16string name = trimmedOfSpaces(in.terrainName);
    const bool ocean = name == u"Ocean";
    const bool farmland = name == u"Desert" || name == u"Grassland" || name == u"Hills" ||
                          name == u"Plains" || name == u"Tundra";
    const bool worksCount = !in.isChecked(Box::Farm) || farmland;
    const int government = static_cast<int>(in.government);
    const YieldArray *special = nullptr;
    if (in.specialColumn && (*in.specialColumn == 0 || *in.specialColumn == 1))
        special = &in.specials[*in.specialColumn];

    Verdict verdict;
    const auto made = [&verdict](double value) {
        if (value < -32768.0 || value > 32767.0) verdict.leftRange = true;
        return value;
    };
    const Box improvements[] = {Box::Irrigation, Box::Mining, Box::Road};
    const Box multipliers[] = {Box::Farm, Box::Railroad, Box::Superhwy};
    const Box seaWorks[] = {Box::Harbor, Box::OffshorePlatform};
    for (int k = 0; k < 3; ++k) {
        double v = in.baseYields[k];
        if (k == 2 && in.river && !ocean) v = made(v + 2);
        if (special) v = made(v + (*special)[k]);
        if (in.isChecked(improvements[k])) v = made(v + in.bonuses[k]);
        if (worksCount && in.isChecked(multipliers[k])) {
            const double p = v * 1.5;
            v = made(std::nearbyint(p));
            if (p == 1.5 || p == 7.5) v -= 1;
        }
        if (k < 2 && ocean && in.isChecked(seaWorks[k])) v = made(v + 1);
        if (government == 0 && k == 2 && v >= 1) v = made(v + 1);
        if (government == 2 && v > 2) v -= 1;
        if (in.polluted && !ocean)
            v = (v == 1 || v == 5 || v == 9) ? (v + 1) / 2 : std::nearbyint(v / 2);
        verdict.yields[k] = v;
    }
    return verdict;
}

void expectJudged(const TileInputs &in, const Outcome &got)
{
    const Verdict wanted = judge(in);
    if (wanted.leftRange) {
        expect(!got, "the library returned figures where a step leaves the 16-bit range");
        return;
    }
    expect(got.has_value(), "the library raised Overflow where every step stays in range");
    for (int k = 0; k < 3; ++k)
        if ((*got)[k] != wanted.yields[k]) {
            std::fprintf(stderr, "yield %d: library %d, judge %.1f\n", k, (*got)[k],
                         wanted.yields[k]);
            fail("the library and the judge disagree");
        }
}

// ---- The second judge ------------------------------------------------------

void expectSame(const Outcome &a, const Outcome &b, const char *what)
{
    expect(a.has_value() == b.has_value() && (!a || *a == *b), what);
}

void expectRelations(const TileInputs &in, const Outcome &got)
{
    const std::u16string name = trimmedOfSpaces(in.terrainName);
    const bool ocean = name == u"Ocean";

    TileInputs padded = in;
    padded.terrainName = QStringLiteral("  ") + in.terrainName + QStringLiteral("   ");
    expectSame(got, libraryOutcome(padded), "spaces around the name changed the outcome");

    TileInputs flipped = in;
    if (ocean) {
        flipped.river = !in.river;
        flipped.polluted = !in.polluted;
        expectSame(got, libraryOutcome(flipped), "River or Polluted counted at sea");
    } else {
        flipped.checkedBoxes ^= boxBit(Box::Harbor) | boxBit(Box::OffshorePlatform);
        expectSame(got, libraryOutcome(flipped), "Harbor or Offshore Platform counted on land");
    }

    TileInputs otherSpecial = in;
    for (int column = 0; column < 2; ++column)
        if (in.specialColumn != column)
            for (std::int16_t &v : otherSpecial.specials[column])
                v = static_cast<std::int16_t>(v ^ 0x5a5a);
    expectSame(got, libraryOutcome(otherSpecial), "a special not selected counted");

    // Food's own inputs changed: Shields and Trade stay, whenever both runs
    // give figures.
    TileInputs otherFood = in;
    for (YieldArray *yields : {&otherFood.baseYields, &otherFood.bonuses, &otherFood.specials[0],
                               &otherFood.specials[1]})
        (*yields)[Yield::Food] = static_cast<std::int16_t>((*yields)[Yield::Food] + 7);
    const Outcome food = libraryOutcome(otherFood);
    if (got && food)
        expect((*got)[Yield::Shields] == (*food)[Yield::Shields] &&
                   (*got)[Yield::Trade] == (*food)[Yield::Trade],
               "Food's inputs moved another yield");
}

// ---- Inputs ----------------------------------------------------------------

// The names the rules know, with the variants that must or must not match.
const QString kNames[] = {
    QString(),
    QStringLiteral("Ocean"),
    QStringLiteral("Ocean     "),
    QStringLiteral("  Ocean "),
    QStringLiteral("ocean"),
    QStringLiteral("Ocean\t"),
    QStringLiteral("Desert"),
    QStringLiteral("Grassland "),
    QStringLiteral("Hills     "),
    QStringLiteral("Plains"),
    QStringLiteral("Tundra    "),
    QStringLiteral("TUNDRA"),
    QStringLiteral("Forest    "),
    QStringLiteral("Swamp"),
    QStringLiteral("          "),
    QStringLiteral("\u00a0Hills"),
};
constexpr int kNameCount = sizeof(kNames) / sizeof(kNames[0]);

TileInputs inputs(const QString &name, YieldArray base, YieldArray bonuses,
                  std::initializer_list<Box> boxes, Government government)
{
    TileInputs in;
    in.terrainName = name;
    in.baseYields = base;
    in.bonuses = bonuses;
    for (const Box box : boxes)
        in.setChecked(box, true);
    in.government = government;
    return in;
}

// The first judge must itself reproduce the rounding tables and the worked
// examples, or its verdicts mean nothing.
void checkJudge()
{
    expect(std::fegetround() == FE_TONEAREST, "the processor does not round to nearest");
    const double works[16] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22};
    const double pollution[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 8};
    for (int v = 0; v < 16; ++v) {
        const auto y = static_cast<std::int16_t>(v);
        TileInputs in = inputs(QStringLiteral("Plains"), {y, y, y}, {},
                               {Box::Farm, Box::Railroad, Box::Superhwy},
                               Government::CommunismFundamentalismMonarchy);
        expect(judge(in).yields == std::array<double, 3>{works[v], works[v], works[v]},
               "judge: works table");
        in.checkedBoxes = 0;
        in.polluted = true;
        expect(judge(in).yields == std::array<double, 3>{pollution[v], pollution[v], pollution[v]},
               "judge: pollution table");
    }

    TileInputs a = inputs(QStringLiteral("Grassland "), {2, 0, 0}, {1, 0, 1},
                          {Box::Irrigation, Box::Road, Box::Farm, Box::Superhwy},
                          Government::DemocracyRepublic);
    a.river = true;
    expect(judge(a).yields == std::array<double, 3>{4, 0, 5}, "judge: example A");

    TileInputs b =
        inputs(QStringLiteral("Ocean     "), {1, 0, 2}, {},
               {Box::Irrigation, Box::Road, Box::Farm, Box::Railroad, Box::Superhwy, Box::Harbor},
               Government::CommunismFundamentalismMonarchy);
    b.river = true;
    expect(judge(b).yields == std::array<double, 3>{2, 0, 2}, "judge: example B");
    b.setChecked(Box::Farm, false);
    expect(judge(b).yields == std::array<double, 3>{2, 0, 3}, "judge: example B without Farm");

    TileInputs c = inputs(QStringLiteral("Hills"), {1, 0, 0}, {0, 3, 0},
                          {Box::Mining, Box::Road, Box::Railroad}, Government::Despotism);
    c.polluted = true;
    expect(judge(c).yields == std::array<double, 3>{1, 2, 0}, "judge: example C");

    // 21845 x 1.5 = 32767.5, whose even neighbour 32768 is out of range.
    const TileInputs big = inputs(QString(), {0, 21845, 0}, {}, {Box::Railroad},
                                  Government::CommunismFundamentalismMonarchy);
    expect(judge(big).leftRange, "judge: 21845 x 1.5 must leave the range");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkJudge();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    TileInputs in;
    // Small yields exercise the rounding rules, large ones the range checks:
    // one bit per yield says which, so the fuzzer reaches both cheaply.
    const std::uint16_t narrow = input.uint16();
    int field = 0;
    const auto yield = [&]() -> std::int16_t {
        const bool small = narrow & (1u << (field++ % 16));
        return small ? static_cast<std::int8_t>(input.byte()) : input.int16();
    };
    for (YieldArray *yields : {&in.baseYields, &in.bonuses, &in.specials[0], &in.specials[1]})
        for (std::int16_t &v : *yields)
            v = yield();

    // Bit 0 River, bit 1 Polluted, then one bit a box in Box order.
    const std::uint16_t boxes = input.uint16();
    in.river = boxes & 1;
    in.polluted = boxes & 2;
    in.checkedBoxes = (boxes >> 2) & ((1u << kBoxCount) - 1);
    in.government = static_cast<Government>(input.byte() % 3);

    // The list only ever gives 0 or 1; any other column must add nothing.
    const std::uint8_t column = input.byte();
    if (column % 4 == 1)
        in.specialColumn = 0;
    else if (column % 4 == 2)
        in.specialColumn = 1;
    else if (column % 4 == 3)
        in.specialColumn = static_cast<std::int8_t>(column);

    const std::uint8_t name = input.byte();
    if (name < 0x80)
        in.terrainName = kNames[name % kNameCount];
    else
        in.terrainName = decodeCp1252(input.rest());

    const Outcome got = libraryOutcome(in);
    expectJudged(in, got);
    expectRelations(in, got);
    return 0;
}
