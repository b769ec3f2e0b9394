#include "model/yield.h"

#include "data/runtimeerror.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vellacort {
namespace {

// Kept out of line so that the calculation itself stays small.
[[noreturn, gnu::noinline, gnu::cold]] void raiseOverflow()
{
    throw RuntimeError(ErrOverflow);
}

// Every yield is a 16-bit signed integer; leaving that range is error 6.
constexpr bool outOfRange(int value)
{
    return static_cast<unsigned>(value + 32768) > 0xffffu;
}

int checked(int value)
{
    if (outOfRange(value)) [[unlikely]]
        raiseOverflow();
    return value;
}

// Rounds halves/2 (an integer count of halves) to the nearest integer, an exact
// half going to the even neighbour. The shift floors (also when negative); an
// exact half whose floor is odd goes up.
constexpr int halvesToEvenInteger(int halves)
{
    const int down = halves >> 1;
    return down + (halves & down & 1);
}

// v x 1.5 rounded, 1.5 and 7.5 one less; unchecked.
constexpr int worksUnchecked(int v)
{
    return halvesToEvenInteger(3 * v) - ((v == 1) | (v == 5));
}

// 1, 5 and 9 round up, all else half to even. Half of a 16-bit value is
// always in range.
constexpr int pollution(int v)
{
    return halvesToEvenInteger(v) + ((v == 1) | (v == 5) | (v == 9));
}

enum class TerrainKind { Other, Ocean, Farm };

// True when the `count` code units at `text` are all spaces; four at a time.
bool onlySpaces(const char16_t *text, qsizetype count)
{
    constexpr std::uint64_t kFourSpaces = 0x0020002000200020;
    for (; count >= 4; text += 4, count -= 4) {
        std::uint64_t four;
        std::memcpy(&four, text, sizeof four);
        if (four != kFourSpaces) return false;
    }
    for (; count > 0; ++text, --count)
        if (*text != u' ') return false;
    return true;
}

// True when `text` is `word` followed by nothing but spaces.
template <std::size_t N> bool isWord(QStringView text, const char16_t (&word)[N])
{
    constexpr qsizetype length = N - 1;
    return text.size() >= length &&
           std::memcmp(text.utf16(), word, length * sizeof(char16_t)) == 0 &&
           onlySpaces(text.utf16() + length, text.size() - length);
}

// The name trimmed of spaces against the fixed names, exactly and
// case-sensitively. Their first letters differ, so one comparison at most;
// most other names are told apart by that letter alone.
TerrainKind classify(QStringView name)
{
    qsizetype first = 0;
    while (first < name.size() && name[first] == u' ')
        ++first;
    const QStringView rest = name.sliced(first);
    if (rest.isEmpty()) return TerrainKind::Other;
    switch (rest[0].unicode()) {
    case u'O':
        return isWord(rest, u"Ocean") ? TerrainKind::Ocean : TerrainKind::Other;
    case u'D':
        return isWord(rest, u"Desert") ? TerrainKind::Farm : TerrainKind::Other;
    case u'G':
        return isWord(rest, u"Grassland") ? TerrainKind::Farm : TerrainKind::Other;
    case u'H':
        return isWord(rest, u"Hills") ? TerrainKind::Farm : TerrainKind::Other;
    case u'P':
        return isWord(rest, u"Plains") ? TerrainKind::Farm : TerrainKind::Other;
    case u'T':
        return isWord(rest, u"Tundra") ? TerrainKind::Farm : TerrainKind::Other;
    default:
        return TerrainKind::Other;
    }
}

} // namespace

QStringView trimSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

std::int16_t worksRounding(std::int16_t v)
{
    return static_cast<std::int16_t>(checked(worksUnchecked(v)));
}

std::int16_t pollutionRounding(std::int16_t v)
{
    return static_cast<std::int16_t>(pollution(v));
}

YieldArray computeTileOutput(const TileInputs &in)
{
    static constexpr YieldArray kNoSpecial{};
    const TerrainKind kind = classify(in.terrainName);
    const bool ocean = kind == TerrainKind::Ocean;
    const YieldArray &special = in.specialColumn && static_cast<unsigned>(*in.specialColumn) < 2
                                    ? in.special[*in.specialColumn]
                                    : kNoSpecial;
    // A farm on a terrain that cannot carry one switches off all three
    // multipliers, not only the Food one.
    const bool worksOn = !in.fixed[Farm] || kind == TerrainKind::Farm;
    const bool democracy = in.government == Government::DemocracyRepublic;
    const bool despotism = in.government == Government::Despotism;
    const bool halved = in.polluted && !ocean;

    // Each yield goes through the steps on its own (no step reads another
    // yield), and every step that can leave the range is checked where it
    // happens, since a later step could bring the yield back. Nothing else
    // comes out of a run that overflows, so the checks only collect their
    // verdicts: a value in range, offset by 32768, has no bit above the
    // sixteenth, one out of range has one, and OR keeps it.
    unsigned offsets = 0;
    const auto step = [&offsets](int value) {
        offsets |= static_cast<unsigned>(value + 32768);
        return value;
    };
    const auto yield = [&](int k, int river, int extra) {
        int x = step(in.terrain[k] + river);
        x = step(x + special[k]);
        if (in.imr[k]) x = step(x + in.bonus[k]);
        if (worksOn && in.fixed[k]) x = step(worksUnchecked(x));
        x = step(x + extra);
        if (k == Trade && democracy && x >= 1) x = step(x + 1);
        if (despotism && x > 2) --x;
        return static_cast<std::uint16_t>(halved ? pollution(x) : x);
    };
    const std::uint64_t packed =
        yield(Food, 0, ocean && in.fixed[Harbor]) |
        std::uint64_t{yield(Shields, 0, ocean && in.fixed[OffshorePlatform])} << 16 |
        std::uint64_t{yield(Trade, !ocean && in.river ? 2 : 0, 0)} << 32;
    if (offsets > 0xffffu) raiseOverflow();
    // Built in a register: three 16-bit stores read back as one would stall.
    if constexpr (std::endian::native == std::endian::little) {
        YieldArray out;
        std::memcpy(&out, &packed, sizeof out);
        return out;
    }
    return {static_cast<std::int16_t>(packed), static_cast<std::int16_t>(packed >> 16),
            static_cast<std::int16_t>(packed >> 32)};
}

} // namespace vellacort
