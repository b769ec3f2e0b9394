// The tile calculation over any 16-bit yields, names and box states, judged
// against a reference written afresh from the rules in wide integers: each
// step is done in 64 bits and range-checked on its own, and fractions are
// kept as a count of halves with their own half-to-even rounding. The library
// must agree with the reference, or both must find the same overflow (error
// 6); nothing else may come out of it.

#include "fuzz/fuzzinput.h"
#include "model/yield.h"
#include "services/cp1252.h"
#include "services/runtimeerror.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

struct Overflow {};

using Wide = long long;
using WideYields = std::array<Wide, 3>;

Wide inRange(Wide v)
{
    if (v < -32768 || v > 32767) throw Overflow{};
    return v;
}

// halves / 2 to the nearest integer, an exact half to the even neighbour.
Wide roundHalves(Wide halves)
{
    Wide down = halves / 2;
    if (halves % 2 != 0 && halves < 0) --down; // floor, not truncation
    if (halves - 2 * down == 0) return down;
    return down % 2 == 0 ? down : down + 1;
}

QString trimmed(const QString &name)
{
    qsizetype from = 0, to = name.size();
    while (from < to && name[from] == u' ')
        ++from;
    while (to > from && name[to - 1] == u' ')
        --to;
    return name.sliced(from, to - from);
}

struct Inputs {
    QString name;
    WideYields terrain{}, bonus{};
    std::array<WideYields, 2> special{};
    std::optional<int> column;
    bool river = false, polluted = false;
    std::array<bool, 3> imr{};
    std::array<bool, 5> fixed{}; // Farm, Railroad, Superhwy, Harbor, Offshore Platform
    int government = 1;
};

// The ten steps; throws Overflow where a yield leaves the 16-bit range.
WideYields reference(const Inputs &in)
{
    enum { F, S, T };
    const QString name = trimmed(in.name);
    const bool ocean = name == QLatin1String("Ocean");
    const bool farmTerrain = name == QLatin1String("Desert") ||
                             name == QLatin1String("Grassland") || name == QLatin1String("Hills") ||
                             name == QLatin1String("Plains") || name == QLatin1String("Tundra");
    WideYields v = in.terrain;
    if (!ocean && in.river) v[T] = inRange(v[T] + 2);
    if (in.column == 0 || in.column == 1)
        for (int k = 0; k < 3; ++k)
            v[k] = inRange(v[k] + in.special[*in.column][k]);
    for (int k = 0; k < 3; ++k)
        if (in.imr[k]) v[k] = inRange(v[k] + in.bonus[k]);
    for (int k = 0; k < 3; ++k) {
        if (!in.fixed[k] || (in.fixed[0] && !farmTerrain)) continue;
        const Wide halves = 3 * v[k]; // v x 1.5
        v[k] = inRange(roundHalves(halves));
        if (halves == 3 || halves == 15) v[k] -= 1;
    }
    if (ocean) {
        if (in.fixed[3]) v[F] = inRange(v[F] + 1);
        if (in.fixed[4]) v[S] = inRange(v[S] + 1);
    }
    if (in.government == 0) {
        if (v[T] >= 1) v[T] = inRange(v[T] + 1);
    } else if (in.government == 2) {
        for (Wide &x : v)
            if (x > 2) x -= 1;
    }
    if (in.polluted && !ocean)
        for (Wide &x : v)
            x = (x == 1 || x == 5 || x == 9) ? (x + 1) / 2 : roundHalves(x);
    return v;
}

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

TileInputs libraryInputs(const Inputs &in)
{
    TileInputs t;
    t.terrainName = in.name;
    for (int k = 0; k < 3; ++k) {
        t.baseYields[k] = static_cast<std::int16_t>(in.terrain[k]);
        t.bonuses[k] = static_cast<std::int16_t>(in.bonus[k]);
        t.specials[0][k] = static_cast<std::int16_t>(in.special[0][k]);
        t.specials[1][k] = static_cast<std::int16_t>(in.special[1][k]);
    }
    t.specialColumn = in.column;
    t.river = in.river;
    t.polluted = in.polluted;
    for (int k = 0; k < kImprovementCount; ++k)
        t.setChecked(improvementBox(k), in.imr[k]);
    for (int k = 0; k < kWorksCount; ++k)
        t.setChecked(worksBox(k), in.fixed[k]);
    t.government = static_cast<Government>(in.government);
    return t;
}

void compare(const Inputs &in)
{
    std::optional<WideYields> wanted;
    try {
        wanted = reference(in);
    } catch (const Overflow &) {
    }
    try {
        const YieldArray got = computeTileOutput(libraryInputs(in));
        expect(wanted.has_value(), "the library returned a result where a yield overflows");
        for (int k = 0; k < 3; ++k)
            if (got[k] != (*wanted)[k]) {
                std::fprintf(stderr, "yield %d: library %d, reference %lld\n", k, got[k],
                             (*wanted)[k]);
                fail("the library and the reference disagree");
            }
    } catch (const RuntimeError &e) {
        expect(e.number() == ErrOverflow, "the calculation raised an error other than 6");
        expect(!wanted.has_value(), "the library raised an overflow the reference does not see");
    }
}

// The reference must itself reproduce the rounding table and the worked
// examples of the rules, or its verdicts mean nothing.
void checkReference()
{
    const Wide works[16] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22};
    const Wide pollution[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 8};
    for (int v = 0; v < 16; ++v) {
        Inputs in;
        in.name = QStringLiteral("Plains");
        in.terrain = {v, v, v};
        in.fixed = {true, true, true, false, false};
        expect(reference(in) == WideYields{works[v], works[v], works[v]}, "reference: works table");
        in.fixed = {};
        in.polluted = true;
        expect(reference(in) == WideYields{pollution[v], pollution[v], pollution[v]},
               "reference: pollution table");
    }

    Inputs a; // Grassland, Democracy
    a.name = QStringLiteral("Grassland ");
    a.terrain = {2, 0, 0};
    a.bonus = {1, 0, 1};
    a.river = true;
    a.imr = {true, false, true};
    a.fixed = {true, false, true, false, false};
    a.government = 0;
    expect(reference(a) == WideYields{4, 0, 5}, "reference: example A");

    Inputs b; // Ocean, Communism
    b.name = QStringLiteral("Ocean     ");
    b.terrain = {1, 0, 2};
    b.river = true;
    b.imr = {true, false, true};
    b.fixed = {true, true, true, true, false};
    expect(reference(b) == WideYields{2, 0, 2}, "reference: example B");
    b.fixed[0] = false;
    expect(reference(b) == WideYields{2, 0, 3}, "reference: example B without Farm");

    Inputs c; // Hills, Despotism, polluted
    c.name = QStringLiteral("Hills");
    c.terrain = {1, 0, 0};
    c.bonus = {0, 3, 0};
    c.imr = {false, true, true};
    c.fixed = {false, true, false, false, false};
    c.polluted = true;
    c.government = 2;
    expect(reference(c) == WideYields{1, 2, 0}, "reference: example C");

    Inputs big; // 21845 x 1.5 = 32767.5, whose even neighbour 32768 is out of range
    big.terrain = {0, 21845, 0};
    big.fixed[1] = true;
    bool overflowed = false;
    try {
        reference(big);
    } catch (const Overflow &) {
        overflowed = true;
    }
    expect(overflowed, "reference: 21845 x 1.5 must overflow");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkReference();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    Inputs in;
    // Small yields exercise the rounding rules, large ones the range checks:
    // one bit per yield says which, so the fuzzer reaches both cheaply.
    const std::uint16_t narrow = input.uint16();
    int field = 0;
    const auto yield = [&]() -> Wide {
        const bool small = narrow & (1u << (field++ % 16));
        return small ? static_cast<std::int8_t>(input.byte()) : input.int16();
    };
    for (Wide &v : in.terrain)
        v = yield();
    for (Wide &v : in.bonus)
        v = yield();
    for (auto &column : in.special)
        for (Wide &v : column)
            v = yield();

    const std::uint16_t boxes = input.uint16();
    in.river = boxes & 1;
    in.polluted = boxes & 2;
    for (int k = 0; k < 3; ++k)
        in.imr[k] = boxes & (4u << k);
    for (int k = 0; k < 5; ++k)
        in.fixed[k] = boxes & (32u << k);
    in.government = input.byte() % 3;

    // The list only ever gives 0 or 1; any other column must add nothing.
    const std::uint8_t column = input.byte();
    if (column % 4 == 1)
        in.column = 0;
    else if (column % 4 == 2)
        in.column = 1;
    else if (column % 4 == 3)
        in.column = static_cast<std::int8_t>(column);

    const std::uint8_t name = input.byte();
    if (name < 0x80)
        in.name = kNames[name % kNameCount];
    else
        in.name = decodeCp1252(input.rest());

    compare(in);
    return 0;
}
