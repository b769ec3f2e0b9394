#include "model/yield.h"

#include "data/runtimeerror.h"

#include <limits>

namespace vellacort {
namespace {

// Every yield is a 16-bit signed integer; leaving that range is error 6.
std::int16_t checked(int value)
{
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw RuntimeError(ErrOverflow);
    return static_cast<std::int16_t>(value);
}

// Rounds halves/2 (an integer count of halves) to the nearest integer, an exact
// half going to the even neighbour.
int halvesToEvenInteger(int halves)
{
    const int floorValue = halves >= 0 ? halves / 2 : -((-halves + 1) / 2);
    const bool isHalf = (halves % 2) != 0;
    if (!isHalf) return halves / 2;
    return floorValue % 2 == 0 ? floorValue : floorValue + 1;
}

// The fixed names, their lengths known when compiling.
constexpr QStringView kOcean = u"Ocean";
constexpr QStringView kFarmTerrains[] = {u"Desert", u"Grassland", u"Hills", u"Plains", u"Tundra"};

bool isFarmTerrain(QStringView name)
{
    for (const QStringView farm : kFarmTerrains)
        if (name == farm) return true;
    return false;
}

} // namespace

QStringView trimSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return text.sliced(first, last - first);
}

std::int16_t worksRounding(std::int16_t v)
{
    const int halves = 3 * int(v); // v x 1.5, counted in halves
    int result = checked(halvesToEvenInteger(halves));
    if (halves == 3 || halves == 15) result -= 1; // 1.5 and 7.5
    return checked(result);
}

std::int16_t pollutionRounding(std::int16_t v)
{
    if (v == 1 || v == 5 || v == 9) return static_cast<std::int16_t>((v + 1) / 2);
    return checked(halvesToEvenInteger(v));
}

YieldArray computeTileOutput(const TileInputs &in)
{
    const QStringView name = trimSpaces(in.terrainName);
    const bool ocean = name == kOcean;
    YieldArray out = in.terrain;

    if (!ocean && in.river) out[Trade] = checked(out[Trade] + 2);

    if (in.specialColumn && (*in.specialColumn == 0 || *in.specialColumn == 1))
        for (int k = 0; k < 3; ++k)
            out[k] = checked(out[k] + in.special[*in.specialColumn][k]);

    for (int k = 0; k < 3; ++k)
        if (in.imr[k]) out[k] = checked(out[k] + in.bonus[k]);

    // A farm on a terrain that cannot carry one switches off all three
    // multipliers, not only the Food one.
    const bool worksBlocked = in.fixed[Farm] && !isFarmTerrain(name);
    for (int k = 0; k < 3; ++k)
        if (in.fixed[k] && !worksBlocked) out[k] = worksRounding(out[k]);

    if (ocean) {
        if (in.fixed[Harbor]) out[Food] = checked(out[Food] + 1);
        if (in.fixed[OffshorePlatform]) out[Shields] = checked(out[Shields] + 1);
    }

    switch (in.government) {
    case Government::DemocracyRepublic:
        if (out[Trade] >= 1) out[Trade] = checked(out[Trade] + 1);
        break;
    case Government::CommunismFundamentalismMonarchy: break;
    case Government::Despotism:
        for (auto &v : out)
            if (v > 2) v = static_cast<std::int16_t>(v - 1);
        break;
    }

    if (in.polluted && !ocean)
        for (auto &v : out) v = pollutionRounding(v);

    return out;
}

} // namespace vellacort
