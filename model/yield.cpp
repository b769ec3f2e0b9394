#include "model/yield.h"

#include "services/runtimeerror.h"

#include <cstdint>

namespace vellacort {
namespace {

// Which improvement adds the terrain's bonus to each yield, and which works
// multiplies it.
struct YieldBoxes {
    Yield yield;
    Box improvement;
    Box multiplier;
};
constexpr YieldBoxes kYieldBoxes[] = {
    {Yield::Food, Box::Irrigation, Box::Farm},
    {Yield::Shields, Box::Mining, Box::Railroad},
    {Yield::Trade, Box::Road, Box::Superhwy},
};

// Yields are 16-bit signed integers: a step that leaves that range raises
// Overflow where it happens, since a later step could bring the value back.
std::int16_t inRange(int value)
{
    if (value < INT16_MIN || value > INT16_MAX) throw RuntimeError(ErrOverflow);
    return static_cast<std::int16_t>(value);
}

void add(YieldArray &yields, Yield yield, int amount)
{
    yields[yield] = inRange(yields[yield] + amount);
}

// A value counted in halves, brought to the nearest integer; an exact half
// goes to the even neighbour.
int roundHalvesToEven(int halves)
{
    if (halves % 2 == 0) return halves / 2;
    const int below = (halves - 1) / 2; // exact: halves - 1 is even
    return below % 2 == 0 ? below : below + 1;
}

// The names that bring rules of their own, and those rules: the calculation
// below asks this table, and so does whatever explains a name.
struct NamedTerrain {
    const char16_t *name;
    NamedRules rules;
};
constexpr NamedTerrain kNamedTerrains[] = {
    {u"Ocean", NamedRules::Ocean},        {u"Desert", NamedRules::Farmland},
    {u"Grassland", NamedRules::Farmland}, {u"Hills", NamedRules::Farmland},
    {u"Plains", NamedRules::Farmland},    {u"Tundra", NamedRules::Farmland},
};

// The yields of the selected special, or none. The list only ever gives
// column 0 or 1; any other adds nothing, as no selection does.
const YieldArray *selectedSpecial(const TileInputs &in)
{
    if (in.specialColumn == 0 || in.specialColumn == 1) return &in.specials[*in.specialColumn];
    return nullptr;
}

void applyGovernment(Government government, YieldArray &out)
{
    switch (government) {
    case Government::DemocracyRepublic:
        if (out[Yield::Trade] >= 1) add(out, Yield::Trade, 1);
        break;
    case Government::CommunismFundamentalismMonarchy:
        break;
    case Government::Despotism:
        for (const Yield yield : kYields)
            if (out[yield] > 2) --out[yield];
        break;
    }
}

} // namespace

TileInputs tileInputs(const TileState &state, const TileData &data)
{
    return {state, data.TerrainFST, data.BonusFST, data.SpecialFST};
}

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
    const int halves = 3 * v; // v x 1.5
    std::int16_t result = inRange(roundHalvesToEven(halves));
    if (halves == 3 || halves == 15) --result; // 1.5 and 7.5
    return result;
}

std::int16_t pollutionRounding(std::int16_t v)
{
    if (v == 1 || v == 5 || v == 9) return static_cast<std::int16_t>((v + 1) / 2);
    return static_cast<std::int16_t>(roundHalvesToEven(v)); // v / 2 is v halves
}

YieldArray computeTileOutput(const TileInputs &in)
{
    const std::optional<NamedRules> rules = namedRules(trimSpaces(in.terrainName));
    const bool ocean = rules == NamedRules::Ocean;

    YieldArray out = in.baseYields;
    // A river brings Trade, except at sea.
    if (in.river && !ocean) add(out, Yield::Trade, 2);
    if (const YieldArray *special = selectedSpecial(in))
        for (const Yield yield : kYields)
            add(out, yield, (*special)[yield]);
    for (const YieldBoxes &row : kYieldBoxes)
        if (in.isChecked(row.improvement)) add(out, row.yield, in.bonuses[row.yield]);
    // A farm on a terrain that cannot carry one switches off all three
    // multipliers, not only the Food one.
    if (!in.isChecked(Box::Farm) || rules == NamedRules::Farmland)
        for (const YieldBoxes &row : kYieldBoxes)
            if (in.isChecked(row.multiplier)) out[row.yield] = worksRounding(out[row.yield]);
    if (ocean) {
        if (in.isChecked(Box::Harbor)) add(out, Yield::Food, 1);
        if (in.isChecked(Box::OffshorePlatform)) add(out, Yield::Shields, 1);
    }
    applyGovernment(in.government, out);
    // Pollution halves every yield, except at sea.
    if (in.polluted && !ocean)
        for (const Yield yield : kYields)
            out[yield] = pollutionRounding(out[yield]);
    return out;
}

std::optional<NamedRules> namedRules(QStringView name)
{
    for (const NamedTerrain &terrain : kNamedTerrains)
        if (name == QStringView(terrain.name)) return terrain.rules;
    return std::nullopt;
}

QString generalRulesInstead(NamedRules rules)
{
    // Each phrase says what the steps of computeTileOutput that ask for the
    // rules do without them.
    switch (rules) {
    case NamedRules::Ocean:
        return QStringLiteral("a river adds Trade, pollution halves it, and Harbor and Offshore "
                              "Platform add nothing");
    case NamedRules::Farmland:
        return QStringLiteral("with Farm checked, no works multiplier applies");
    }
    return {};
}

QStringList recognisedTerrainNames()
{
    QStringList names;
    for (const NamedTerrain &terrain : kNamedTerrains)
        names << QString::fromUtf16(terrain.name);
    return names;
}

} // namespace vellacort
