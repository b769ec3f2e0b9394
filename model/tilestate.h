#pragma once

#include "model/boxes.h"

#include <optional>
#include <QString>

namespace vellacort {

// The government groups, by the index of their option button.
enum class Government : int {
    DemocracyRepublic = 0,
    CommunismFundamentalismMonarchy = 1,
    Despotism = 2
};
constexpr int kGovernmentCount = 3;

// Everything the user has chosen on the window, and all that the calculation
// reads besides the terrain's yields. The window shows it; nothing is read
// back out of its controls.
struct TileState {
    QString terrainName;              // as listed, spaces and all; empty while none is chosen
    std::optional<int> specialColumn; // the selected special's own column, or none
    bool river = false;
    bool polluted = false;
    BoxMask checkedBoxes = 0;
    Government government = Government::CommunismFundamentalismMonarchy;

    bool isChecked(Box box) const { return checkedBoxes & boxBit(box); }
    void setChecked(Box box, bool checked)
    {
        checkedBoxes = checked ? checkedBoxes | boxBit(box) : checkedBoxes & ~boxBit(box);
    }
};

} // namespace vellacort
