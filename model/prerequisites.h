#pragma once

#include "model/boxes.h"

#include <QList>

namespace vellacort {

// The improvement boxes while the rules run on them, and the recalculations
// the rules ask for on the way. setChecked() follows the toolkit's rule:
// setting a box to a state other than its current one runs that box's click
// handling at once, nested inside the call; setting the state it already has
// runs nothing. So the recorded states are exactly those at which the window
// recalculates, in the same order.
class BoxCascade {
public:
    explicit BoxCascade(BoxMask start = 0) : m_mask(start) {}

    bool isChecked(Box box) const { return m_mask & boxBit(box); }
    void setChecked(Box box, bool checked);
    // A user's click: the state changes first, then the click handling runs.
    void userClick(Box box);
    // The last step of every click handling, where the window recalculates:
    // notes the boxes as they are now.
    void recordRecalculation() { m_recalculations << m_mask; }

    BoxMask mask() const { return m_mask; }
    // The boxes as each recalculation sees them, in order.
    const QList<BoxMask> &recalculations() const { return m_recalculations; }

private:
    BoxMask m_mask;
    QList<BoxMask> m_recalculations;
};

// Click handling of chkIMR(index) and chkFixed(index).
void chkIMR_Click(BoxCascade &boxes, int index);
void chkFixed_Click(BoxCascade &boxes, int index);

// Check All checks every box in order (the rules then uncheck Mining); Clear
// All clears them. Neither recalculates itself: every recalculation comes from
// the click handling that a change runs.
void checkAllBoxes(BoxCascade &boxes);
void clearAllBoxes(BoxCascade &boxes);

// The three invariants every completed action leaves: Irrigation and Mining
// never both checked, Farm implies Irrigation, Railroad implies Road.
bool boxesConsistent(BoxMask boxes);

// The box states that clicks, Check All and Clear All reach from the opening
// state, in ascending order of their masks.
const QList<BoxMask> &reachableBoxStates();

} // namespace vellacort
