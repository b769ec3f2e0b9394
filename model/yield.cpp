#include "model/yield.h"

#include "services/runtimeerror.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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

enum class TerrainKind : std::uint8_t { Other, Ocean, Farm };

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
TerrainKind classifyAnyLength(QStringView name)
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

// Names come from the list padded to their full length. Such a name that does
// not start with a space matches a fixed name only as that name padded with
// spaces: one comparison of the whole name, against the entry a hash of its
// first letter picks, with no loop and no branch on what it holds.
struct PaddedName {
    char16_t text[kNameLength + 1]; // with its terminating zero
    TerrainKind kind;
};

constexpr unsigned paddedSlot(char16_t first)
{
    return (first * 3u >> 3) & 7u;
}

constexpr std::array<PaddedName, 8> paddedNames()
{
    constexpr PaddedName names[] = {
        {u"Ocean     ", TerrainKind::Ocean}, {u"Desert    ", TerrainKind::Farm},
        {u"Grassland ", TerrainKind::Farm},  {u"Hills     ", TerrainKind::Farm},
        {u"Plains    ", TerrainKind::Farm},  {u"Tundra    ", TerrainKind::Farm},
    };
    // The unused slots are all zeros: a name of ten zero characters matching
    // one is still no terrain of the six.
    std::array<PaddedName, 8> table{};
    for (const PaddedName &name : names)
        table[paddedSlot(name.text[0])] = name;
    return table;
}

constexpr std::array<PaddedName, 8> kPaddedNames = paddedNames();

static_assert(
    [] {
        for (char16_t first : u"ODGHPT")
            if (first && kPaddedNames[paddedSlot(first)].text[0] != first) return false;
        return true;
    }(),
    "the slot hash must keep the six first letters apart");

TerrainKind classify(QStringView name)
{
    static_assert(kNameLength == 10, "the comparison reads four, four and two characters");
    const char16_t *text = name.utf16();
    if (name.size() != kNameLength || text[0] == u' ') [[unlikely]]
        return classifyAnyLength(name);
    const PaddedName &slot = kPaddedNames[paddedSlot(text[0])];
    std::uint64_t a, b, c, d;
    std::uint32_t e, f;
    std::memcpy(&a, text, 8);
    std::memcpy(&b, slot.text, 8);
    std::memcpy(&c, text + 4, 8);
    std::memcpy(&d, slot.text + 4, 8);
    std::memcpy(&e, text + 8, 4);
    std::memcpy(&f, slot.text + 8, 4);
    return ((a ^ b) | (c ^ d) | (e ^ f)) == 0 ? slot.kind : TerrainKind::Other;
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

#if defined(__x86_64__)

namespace {

// The three yields side by side in the 32-bit lanes of an SSE2 register
// (Food, Shields, Trade, and a fourth that is never checked nor returned), so
// that each step is one pass for all three. The boxes, any of which may change
// from one call to the next, become lane masks rather than branches; River,
// Polluted, the government and the special's column stay branches, cheaper
// while they repeat.
using Lanes = __m128i;

// Every lane holds its yield plus 32768: a value in range is then 0..65535,
// and checking a step is only ORing it in. The bias is a multiple of eight,
// so the lowest bits of a lane are the yield's own.
constexpr int kBias = 32768;

// Fields are read eight bytes at a time straight from `in`: a yield triple
// brings two bytes of whatever follows it into the fourth lane, and the eight
// boxes lie side by side as bytes of 0 or 1. Every read stays within `in`.
static_assert(std::is_standard_layout_v<TileInputs>);
constexpr std::size_t kTerrainAt = offsetof(TileInputs, baseYields);
constexpr std::size_t kBonusAt = offsetof(TileInputs, bonuses);
constexpr std::size_t kSpecialAt = offsetof(TileInputs, specials);
static_assert(kTerrainAt + 8 <= sizeof(TileInputs) && kBonusAt + 8 <= sizeof(TileInputs) &&
              kSpecialAt + sizeof(YieldArray) + 8 <= sizeof(TileInputs));

alignas(8) constexpr std::int16_t kNoSpecial[4] = {};

Lanes load8(const unsigned char *bytes)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes));
}

Lanes splat(int v)
{
    return _mm_set1_epi32(v);
}

// The terrain kind is a template parameter, so that the steps never wait for
// the name comparison: it only picks the body, a branch that is predicted
// whenever the same terrain comes again. Each body stays a function of its
// own: merged into one, GCC returns the result through two 16-bit stores and
// a wider load, which stalls.
template <TerrainKind Kind> [[gnu::noinline]] YieldArray tileOutput(const TileInputs &in)
{
    constexpr bool ocean = Kind == TerrainKind::Ocean;
    const auto *bytes = reinterpret_cast<const unsigned char *>(&in);
    const auto *special = reinterpret_cast<const unsigned char *>(kNoSpecial);
    if (in.specialColumn == 0)
        special = bytes + kSpecialAt;
    else if (in.specialColumn == 1)
        special = bytes + kSpecialAt + sizeof(YieldArray);

    // [Irrigation, Mining, Road, Farm, Railroad, Superhwy, Harbor, Offshore
    // Platform] as 16-bit words of 0 or 1, then spread to lanes.
    alignas(8) unsigned char boxBytes[kBoxCount];
    for (int n = 0; n < kBoxCount; ++n)
        boxBytes[n] = (in.checkedBoxes >> n) & 1u;
    const Lanes zero = _mm_setzero_si128();
    const Lanes boxes = _mm_unpacklo_epi8(load8(boxBytes), zero);
    const Lanes imr = _mm_unpacklo_epi16(boxes, zero);
    Lanes works = _mm_unpacklo_epi16(_mm_srli_si128(boxes, 6), zero);
    // A farm on a terrain that cannot carry one switches off all three
    // multipliers, not only the Food one.
    if constexpr (Kind != TerrainKind::Farm)
        works = _mm_andnot_si128(_mm_shuffle_epi32(works, 0x00), works);
    works = _mm_sub_epi32(zero, works); // 0 or all ones

    // Each yield goes through the steps on its own (no step reads another
    // lane), and every step that can leave the range is checked where it
    // happens, since a later step could bring the yield back. Nothing else
    // comes out of a run that overflows, so the checks only collect their
    // verdicts: a biased value in range has no bit above the sixteenth, one
    // out of range has one, and OR keeps it.
    //
    // Flipping the top bit of a 16-bit yield is adding the bias to it.
    Lanes y = _mm_xor_si128(_mm_unpacklo_epi16(load8(bytes + kTerrainAt), zero), splat(0x8000));
    if (!ocean && in.river) y = _mm_add_epi32(y, _mm_setr_epi32(0, 0, 2, 0));
    Lanes offsets = y;
    const auto step = [&offsets](Lanes value) {
        offsets = _mm_or_si128(offsets, value);
        return value;
    };
    const Lanes specialWords = load8(special);
    y = step(_mm_add_epi32(y, _mm_srai_epi32(_mm_unpacklo_epi16(specialWords, specialWords), 16)));
    // pmaddwd sign-extends each bonus and multiplies it by its box's 0 or 1.
    const Lanes bonusWords = load8(bytes + kBonusAt);
    y = step(_mm_add_epi32(y, _mm_madd_epi16(_mm_unpacklo_epi16(bonusWords, bonusWords), imr)));
    // v x 1.5 to the even neighbour is v plus v / 2 to the odd neighbour,
    // (v >> 1) | (v & 1); 1.5 and 7.5 one less.
    const Lanes half = _mm_or_si128(_mm_srai_epi32(y, 1), _mm_and_si128(y, splat(1)));
    const Lanes oneOrFive = _mm_cmpeq_epi32(_mm_and_si128(y, splat(~4)), splat(kBias + 1));
    const Lanes multiply = _mm_add_epi32(half, _mm_add_epi32(oneOrFive, splat(-kBias / 2)));
    y = step(_mm_add_epi32(y, _mm_and_si128(multiply, works)));
    if constexpr (ocean) {
        // Harbor and Offshore Platform add one each.
        const Lanes harbor = _mm_shuffle_epi32(_mm_unpackhi_epi16(boxes, zero), 0xee);
        y = step(_mm_add_epi32(y, _mm_and_si128(harbor, _mm_setr_epi32(1, 1, 0, 0))));
    }
    if (in.government == Government::DemocracyRepublic) {
        // One more Trade from one on.
        const Lanes more = _mm_cmpgt_epi32(y, splat(kBias));
        y = step(_mm_sub_epi32(y, _mm_and_si128(more, _mm_setr_epi32(0, 0, -1, 0))));
    } else if (in.government == Government::Despotism) {
        // One less of anything above two: the mask is that -1. Never out of
        // range.
        y = _mm_add_epi32(y, _mm_cmpgt_epi32(y, splat(kBias + 2)));
    }
    if (!ocean && in.polluted) {
        // v / 2 to the even neighbour is (v + ((v >> 1) & 1)) >> 1, and 1, 5
        // and 9 round up as if v >> 1 were odd. For the other odd values in
        // -2..11 it is, so all of that range may: v + 2 below 14 unsigned,
        // which a signed comparison sees with the top bit flipped. The step
        // adds (up - v) >> 1 and cannot leave the range.
        const Lanes nearZero =
            _mm_cmpgt_epi32(splat(INT32_MIN + 14),
                            _mm_add_epi32(y, splat(static_cast<int>(0x80000000u + 2u - kBias))));
        const Lanes up = _mm_and_si128(_mm_srai_epi32(_mm_or_si128(y, nearZero), 1), splat(1));
        y = _mm_add_epi32(y, _mm_srai_epi32(_mm_sub_epi32(_mm_add_epi32(up, splat(kBias)), y), 1));
    }

    const Lanes high = _mm_srli_epi32(offsets, 16);
    const int inRange = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high, zero)));
    if ((inRange & 7) != 7) raiseOverflow();
    const Lanes packed = _mm_packs_epi32(_mm_sub_epi32(y, splat(kBias)), zero);
    const auto result = static_cast<std::uint64_t>(_mm_cvtsi128_si64(packed));
    YieldArray out;
    std::memcpy(&out, &result, sizeof out);
    return out;
}

} // namespace

YieldArray computeTileOutput(const TileInputs &in)
{
    switch (classify(in.terrainName)) {
    case TerrainKind::Ocean:
        return tileOutput<TerrainKind::Ocean>(in);
    case TerrainKind::Farm:
        return tileOutput<TerrainKind::Farm>(in);
    default:
        return tileOutput<TerrainKind::Other>(in);
    }
}

#else

// Elsewhere the same steps, one yield at a time.
YieldArray computeTileOutput(const TileInputs &in)
{
    static constexpr YieldArray kNoSpecial{};
    const TerrainKind kind = classify(in.terrainName);
    const bool ocean = kind == TerrainKind::Ocean;
    const YieldArray &special = in.specialColumn && static_cast<unsigned>(*in.specialColumn) < 2
                                    ? in.specials[*in.specialColumn]
                                    : kNoSpecial;
    // A farm on a terrain that cannot carry one switches off all three
    // multipliers, not only the Food one.
    const bool worksOn = !in.isChecked(Box::Farm) || kind == TerrainKind::Farm;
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
    const auto yield = [&](Yield k, int river, int extra) {
        int x = step(in.baseYields[k] + river);
        x = step(x + special[k]);
        if (in.isChecked(improvementBox(int(k)))) x = step(x + in.bonuses[k]);
        if (worksOn && in.isChecked(worksBox(int(k)))) x = step(worksUnchecked(x));
        x = step(x + extra);
        if (k == Yield::Trade && democracy && x >= 1) x = step(x + 1);
        if (despotism && x > 2) --x;
        return static_cast<std::uint16_t>(halved ? pollution(x) : x);
    };
    const std::uint64_t packed =
        yield(Yield::Food, 0, ocean && in.isChecked(Box::Harbor)) |
        std::uint64_t{yield(Yield::Shields, 0, ocean && in.isChecked(Box::OffshorePlatform))} << 16 |
        std::uint64_t{yield(Yield::Trade, !ocean && in.river ? 2 : 0, 0)} << 32;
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

#endif

} // namespace vellacort
