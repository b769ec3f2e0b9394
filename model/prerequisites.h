#pragma once

#include <array>

namespace vellacort {

// The eight improvement boxes, in the order Check All and Clear All visit them.
enum class Box : int { Irrigation, Mining, Road, Farm, Railroad, Superhwy, Harbor, Offshore };
constexpr int kBoxCount = 8;
constexpr std::array<Box, kBoxCount> kAllBoxes = {Box::Irrigation, Box::Mining, Box::Road,
                                                  Box::Farm,       Box::Railroad, Box::Superhwy,
                                                  Box::Harbor,     Box::Offshore};

// The improvement boxes as the rules see them. setChecked() follows the
// toolkit's rule: setting a box to a state other than its current one runs
// that box's click handling (onBoxClicked) at once, nested inside the call;
// setting the state it already has runs nothing.
class ImprovementBoxes {
public:
    virtual ~ImprovementBoxes() = default;
    virtual bool isChecked(Box box) const = 0;
    virtual void setChecked(Box box, bool checked) = 0;
    virtual void CalculateOutput() = 0;
};

// Click handling of chkIMR(index) and chkFixed(index).
void chkIMR_Click(ImprovementBoxes &boxes, int index);
void chkFixed_Click(ImprovementBoxes &boxes, int index);

// Runs the click handling of whichever box changed state.
void onBoxClicked(ImprovementBoxes &boxes, Box box);

// Check All checks every box in order (the rules then uncheck Mining); Clear
// All clears them. Neither recalculates itself: every recalculation comes from
// the click handling that a change runs.
void checkAllBoxes(ImprovementBoxes &boxes);
void clearAllBoxes(ImprovementBoxes &boxes);

// The three invariants every completed action leaves: Irrigation and Mining
// never both checked, Farm implies Irrigation, Railroad implies Road.
bool boxesConsistent(const ImprovementBoxes &boxes);

// Box states as a bit mask (bit n is Box n), and an in-memory set of boxes
// that follows the same toolkit rule; for the rules' own tests and tools.
using BoxMask = unsigned;
class SimulatedBoxes : public ImprovementBoxes {
public:
    explicit SimulatedBoxes(BoxMask initial = 0) : m_mask(initial) {}
    bool isChecked(Box box) const override { return m_mask & bit(box); }
    void setChecked(Box box, bool checked) override;
    void CalculateOutput() override { ++m_calculations; }
    BoxMask mask() const { return m_mask; }
    int calculations() const { return m_calculations; }
    // A user click: the state changes first, then the click handling runs.
    void userClick(Box box);

private:
    static BoxMask bit(Box box) { return 1u << static_cast<int>(box); }
    BoxMask m_mask;
    int m_calculations = 0;
};

} // namespace vellacort
