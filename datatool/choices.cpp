#include "datatool/choices.h"

#include "datatool/quoting.h"
#include "model/captions.h"
#include "model/prerequisites.h"
#include "model/yield.h"
#include "services/runtimeerror.h"

namespace vellacort::datatool {

void forEachChoice(const ListedTerrain &terrain,
                   const std::function<bool(const TileState &)> &visit)
{
    // A terrain with two specials gives three rounds: none, column 0, column 1.
    QList<std::optional<int>> specials = {std::nullopt};
    for (int column = 0; column < terrain.specials.size(); ++column)
        specials << column;
    // One state is overwritten for each visit, so a visitor that wants to keep a choice must copy
    // it.
    TileState state;
    state.terrainName = terrain.data.TerrainRec.Name;
    for (const std::optional<int> special : specials)
        for (const bool river : {false, true})
            for (const bool polluted : {false, true})
                for (const BoxMask boxes : reachableBoxStates())
                    for (int government = 0; government < kGovernmentCount; ++government) {
                        state.specialColumn = special;
                        state.river = river;
                        state.polluted = polluted;
                        state.checkedBoxes = boxes;
                        state.government = static_cast<Government>(government);
                        // Leaves all five loops at once.
                        if (!visit(state)) return;
                    }
}

std::optional<YieldArray> tileOutput(const ListedTerrain &terrain, const TileState &choice)
{
    try {
        return computeTileOutput(tileInputs(choice, terrain.data));
    } catch (const RuntimeError &e) {
        // Overflow is an answer the callers expect; another error goes on to them, so it is not
        // mistaken for one.
        if (e.number() != ErrOverflow) throw;
        return std::nullopt;
    }
}

QString describeChoice(const ListedTerrain &terrain, const TileState &choice)
{
    QStringList parts;
    parts << (choice.specialColumn
                  ? QStringLiteral("special ") + visible(terrain.specials[*choice.specialColumn])
                  : QStringLiteral("no special"));
    if (choice.river) parts << QStringLiteral("River");
    if (choice.polluted) parts << QStringLiteral("Polluted");
    for (const Box box : kAllBoxes)
        if (choice.isChecked(box)) parts << boxCaptions()[int(box)];
    parts << QStringLiteral("government \"%1\"")
                 .arg(governmentCaptions()[static_cast<int>(choice.government)]);
    return parts.join(QStringLiteral(", "));
}

} // namespace vellacort::datatool
