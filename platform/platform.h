#pragma once

#include "services/services.h"

#include <QSizeF>

class QPoint;
class QWidget;

namespace vellacort {

// Everything the windows take from their platform: the services the logic
// uses, and the window system's effects (stacking and placing windows, the
// help popup, what a screen reader is to speak). The real implementation talks to Qt and X11; tests
// use a double that records each call and answers it.
class Platform : public Services {
public:
    // Keeps `window` above all windows that are not on top themselves (on), or
    // releases it to an ordinary window (off); it neither moves nor resizes.
    // The program does not examine the result, so none is returned.
    virtual void setStayOnTop(QWidget *window, bool on) = 0;

    // False where the window system has no way to keep a window above the
    // others (a native Wayland client): staying on top is then not offered.
    virtual bool canStayOnTop() = 0;

    // Sizes and positions in twips: 15 twips to the logical pixel.
    virtual QSizeF screenSizeTwips(QWidget *window) = 0;
    virtual QSizeF outerSizeTwips(QWidget *window) = 0;
    virtual void moveOuterTwips(QWidget *window, double left, double top) = 0;

    // Shows help topic `topic` of the help file beside `globalPos`, and has a
    // screen reader read it.
    virtual void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) = 0;

    // Has a screen reader speak `text` once, on behalf of `window`; nothing
    // changes on screen.
    virtual void announce(QWidget *window, const QString &text) = 0;
};

} // namespace vellacort
