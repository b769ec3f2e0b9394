#pragma once

#include <array>
#include <cassert>

namespace vellacort {

// The eight improvement boxes, in the order Check All and Clear All visit
// them: the three terrain improvements (the window's chkIMR(0..2)), then the
// five works (its chkFixed(0..4)).
enum class Box : int {
    Irrigation,
    Mining,
    Road,
    Farm,
    Railroad,
    Superhwy,
    Harbor,
    OffshorePlatform,
};
constexpr int kBoxCount = 8;
constexpr std::array<Box, kBoxCount> kAllBoxes = {
    Box::Irrigation, Box::Mining,   Box::Road,   Box::Farm,
    Box::Railroad,   Box::Superhwy, Box::Harbor, Box::OffshorePlatform,
};

constexpr int kImprovementCount = 3;
constexpr int kWorksCount = 5;
static_assert(kImprovementCount + kWorksCount == kBoxCount);

// The improvement at `index` of chkIMR, and the works at `index` of chkFixed.
constexpr Box improvementBox(int index)
{
    assert(index >= 0 && index < kImprovementCount);
    return static_cast<Box>(index);
}
constexpr Box worksBox(int index)
{
    assert(index >= 0 && index < kWorksCount);
    return static_cast<Box>(kImprovementCount + index);
}

constexpr bool isImprovement(Box box)
{
    return static_cast<int>(box) < kImprovementCount;
}

// The box's index within its own group: chkIMR's for an improvement,
// chkFixed's for a works.
constexpr int indexInGroup(Box box)
{
    const int n = static_cast<int>(box);
    return isImprovement(box) ? n : n - kImprovementCount;
}

static_assert(improvementBox(2) == Box::Road && worksBox(0) == Box::Farm &&
              worksBox(4) == Box::OffshorePlatform && indexInGroup(Box::Harbor) == 3);

// Box states as a bit mask: bit n is Box n.
using BoxMask = unsigned;
constexpr BoxMask boxBit(Box box)
{
    return 1u << static_cast<int>(box);
}

} // namespace vellacort
