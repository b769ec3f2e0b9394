#include "datatool/choices.h"

#include "datatool/datacsv.h"
#include "services/runtimeerror.h"

#include <set>

namespace vellacort::datatool {

const QList<BoxMask> &reachableBoxes()
{
    static const QList<BoxMask> reachable = [] {
        std::set<BoxMask> seen = {0};
        QList<BoxMask> pending = {0};
        const auto reach = [&](const SimulatedBoxes &boxes) {
            if (seen.insert(boxes.mask()).second) pending << boxes.mask();
        };
        while (!pending.isEmpty()) {
            const BoxMask from = pending.takeLast();
            for (const Box box : kAllBoxes) {
                SimulatedBoxes boxes(from);
                boxes.userClick(box);
                reach(boxes);
            }
            SimulatedBoxes all(from), none(from);
            checkAllBoxes(all);
            clearAllBoxes(none);
            reach(all);
            reach(none);
        }
        return QList<BoxMask>(seen.begin(), seen.end());
    }();
    return reachable;
}

void forEachChoice(const ListedTerrain &terrain, const std::function<bool(const Choice &)> &visit)
{
    QList<std::optional<int>> specials = {std::nullopt};
    for (int column = 0; column < terrain.specials.size(); ++column)
        specials << column;
    Choice c;
    for (const std::optional<int> special : specials)
        for (const bool river : {false, true})
            for (const bool polluted : {false, true})
                for (const BoxMask boxes : reachableBoxes())
                    for (const Government government :
                         {Government::DemocracyRepublic,
                          Government::CommunismFundamentalismMonarchy, Government::Despotism}) {
                        c = Choice{special, river, polluted, boxes, government};
                        if (!visit(c)) return;
                    }
}

std::optional<YieldArray> tileOutput(const ListedTerrain &terrain, const Choice &choice)
{
    TileInputs in;
    in.terrainName = terrain.data.TerrainRec.Name;
    in.baseYields = terrain.data.TerrainFST;
    in.bonuses = terrain.data.BonusFST;
    in.specials = terrain.data.SpecialFST;
    in.specialColumn = choice.special;
    in.river = choice.river;
    in.polluted = choice.polluted;
    in.checkedBoxes = choice.boxes;
    in.government = choice.government;
    try {
        return computeTileOutput(in);
    } catch (const RuntimeError &e) {
        if (e.number() != ErrOverflow) throw;
        return std::nullopt;
    }
}

const QStringList &boxCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Irrigation"), QStringLiteral("Mining"),
        QStringLiteral("Road"),       QStringLiteral("Farm"),
        QStringLiteral("Railroad"),   QStringLiteral("Superhwy"),
        QStringLiteral("Harbor"),     QStringLiteral("Offshore Platform")};
    return captions;
}

const QStringList &governmentCaptions()
{
    static const QStringList captions = {QStringLiteral("Democracy, Republic"),
                                         QStringLiteral("Communism, Fundamentalism, Monarchy"),
                                         QStringLiteral("Despotism, (Anarchy)")};
    return captions;
}

QString describeChoice(const ListedTerrain &terrain, const Choice &choice)
{
    QStringList parts;
    parts << (choice.special
                  ? QStringLiteral("special ") + visible(terrain.specials[*choice.special])
                  : QStringLiteral("no special"));
    if (choice.river) parts << QStringLiteral("River");
    if (choice.polluted) parts << QStringLiteral("Polluted");
    for (int box = 0; box < kBoxCount; ++box)
        if (choice.boxes & boxBit(static_cast<Box>(box))) parts << boxCaptions()[box];
    parts << QStringLiteral("government \"%1\"")
                 .arg(governmentCaptions()[static_cast<int>(choice.government)]);
    return parts.join(QStringLiteral(", "));
}

} // namespace vellacort::datatool
