#include "platform/centerform.h"

#include "platform/platform.h"

namespace vellacort {

void CenterForm(Platform &platform, QWidget *form)
{
    // The screen is read before the form; single precision and no rounding,
    // so an odd difference leaves half a twip and a large form goes negative.
    const QSizeF screen = platform.screenSizeTwips(form);
    const QSizeF outer = platform.outerSizeTwips(form);
    const float left = (static_cast<float>(screen.width()) - static_cast<float>(outer.width())) / 2;
    const float top =
        (static_cast<float>(screen.height()) - static_cast<float>(outer.height())) / 2;
    platform.moveOuterTwips(form, left, top);
}

} // namespace vellacort
