#include "model/prerequisites.h"

namespace vellacort {

void chkIMR_Click(ImprovementBoxes &boxes, int index)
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
    boxes.CalculateOutput();
}

void chkFixed_Click(ImprovementBoxes &boxes, int /*index*/)
{
    if (boxes.isChecked(Box::Farm)) boxes.setChecked(Box::Irrigation, true);
    if (boxes.isChecked(Box::Railroad)) boxes.setChecked(Box::Road, true);
    boxes.CalculateOutput();
}

void onBoxClicked(ImprovementBoxes &boxes, Box box)
{
    if (isImprovement(box))
        chkIMR_Click(boxes, indexInGroup(box));
    else
        chkFixed_Click(boxes, indexInGroup(box));
}

void checkAllBoxes(ImprovementBoxes &boxes)
{
    for (const Box box : kAllBoxes)
        boxes.setChecked(box, true);
}

void clearAllBoxes(ImprovementBoxes &boxes)
{
    for (const Box box : kAllBoxes)
        boxes.setChecked(box, false);
}

bool boxesConsistent(const ImprovementBoxes &boxes)
{
    const auto on = [&](Box b) { return boxes.isChecked(b); };
    return !(on(Box::Irrigation) && on(Box::Mining)) && (!on(Box::Farm) || on(Box::Irrigation)) &&
           (!on(Box::Railroad) || on(Box::Road));
}

void SimulatedBoxes::setChecked(Box box, bool checked)
{
    if (isChecked(box) == checked) return;
    m_mask ^= boxBit(box);
    onBoxClicked(*this, box);
}

void SimulatedBoxes::userClick(Box box)
{
    m_mask ^= boxBit(box);
    onBoxClicked(*this, box);
}

} // namespace vellacort
