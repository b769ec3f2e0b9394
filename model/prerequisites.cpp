#include "model/prerequisites.h"

#include <bitset>

namespace vellacort {
namespace {

void runClickHandling(BoxCascade &boxes, Box box)
{
    if (isImprovement(box))
        chkIMR_Click(boxes, indexInGroup(box));
    else
        chkFixed_Click(boxes, indexInGroup(box));
}

} // namespace

void BoxCascade::setChecked(Box box, bool checked)
{
    // userClick() only toggles, so without this test a box already in the wanted state would be
    // flipped out of it.
    if (isChecked(box) == checked) return;
    userClick(box);
}

void BoxCascade::userClick(Box box)
{
    m_mask ^= boxBit(box);
    runClickHandling(*this, box);
}

void chkIMR_Click(BoxCascade &boxes, int index)
{
    switch (improvementBox(index)) {
    case Box::Irrigation:
        if (!boxes.isChecked(Box::Irrigation)) boxes.setChecked(Box::Farm, false);
        if (boxes.isChecked(Box::Irrigation)) boxes.setChecked(Box::Mining, false);
        break;
    case Box::Mining:
        if (boxes.isChecked(Box::Mining)) boxes.setChecked(Box::Irrigation, false);
        break;
    case Box::Road:
        if (!boxes.isChecked(Box::Road)) boxes.setChecked(Box::Railroad, false);
        break;
    default:
        break;
    }
    boxes.recordRecalculation();
}

void chkFixed_Click(BoxCascade &boxes, int /*index*/)
{
    if (boxes.isChecked(Box::Farm)) boxes.setChecked(Box::Irrigation, true);
    if (boxes.isChecked(Box::Railroad)) boxes.setChecked(Box::Road, true);
    boxes.recordRecalculation();
}

void checkAllBoxes(BoxCascade &boxes)
{
    // Mining unchecks Irrigation on the way; Farm then checks Irrigation again, which unchecks
    // Mining, so an empty mask ends at 253.
    for (const Box box : kAllBoxes)
        boxes.setChecked(box, true);
}

void clearAllBoxes(BoxCascade &boxes)
{
    for (const Box box : kAllBoxes)
        boxes.setChecked(box, false);
}

bool boxesConsistent(BoxMask m)
{
    const auto on = [m](Box b) { return (m & boxBit(b)) != 0; };
    return !(on(Box::Irrigation) && on(Box::Mining)) && (!on(Box::Farm) || on(Box::Irrigation)) &&
           (!on(Box::Railroad) || on(Box::Road));
}

const QList<BoxMask> &reachableBoxStates()
{
    static const QList<BoxMask> reachable = [] {
        // Every action from every state reached so far, until nothing new
        // comes of it.
        std::bitset<1u << kBoxCount> reached;
        reached.set(0);
        const auto after = [](BoxMask from, auto action) {
            BoxCascade boxes(from);
            action(boxes);
            return boxes.mask();
        };
        // A new state below m waits for the next pass. Bits are only ever set, so the passes end.
        for (bool grew = true; grew;) {
            grew = false;
            for (BoxMask m = 0; m < reached.size(); ++m) {
                if (!reached.test(m)) continue;
                QList<BoxMask> next = {after(m, checkAllBoxes), after(m, clearAllBoxes)};
                for (const Box box : kAllBoxes)
                    next << after(m, [box](BoxCascade &b) { b.userClick(box); });
                for (const BoxMask n : next) {
                    if (reached.test(n)) continue;
                    reached.set(n);
                    grew = true;
                }
            }
        }
        QList<BoxMask> states;
        for (BoxMask m = 0; m < reached.size(); ++m)
            if (reached.test(m)) states << m;
        return states;
    }();
    return reachable;
}

} // namespace vellacort
