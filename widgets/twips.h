#pragma once

#include <QRect>

namespace vellacort {

// Positions and sizes of the windows are given in twips: 1/1440 inch, 15 to
// the logical pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace vellacort
