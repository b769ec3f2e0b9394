#pragma once

#include "model/boxes.h"

namespace vellacort {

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

// An in-memory set of boxes that follows the same toolkit rule; for the
// rules' own tests and tools.
class SimulatedBoxes : public ImprovementBoxes {
public:
    explicit SimulatedBoxes(BoxMask initial = 0) : m_mask(initial) {}
    bool isChecked(Box box) const override { return m_mask & boxBit(box); }
    void setChecked(Box box, bool checked) override;
    void CalculateOutput() override { ++m_calculations; }
    BoxMask mask() const { return m_mask; }
    int calculations() const { return m_calculations; }
    // A user click: the state changes first, then the click handling runs.
    void userClick(Box box);

private:
    BoxMask m_mask;
    int m_calculations = 0;
};

} // namespace vellacort
