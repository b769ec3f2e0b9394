#pragma once

#include "services/services.h"

#include <QSizeF>

class QPoint;
class QWidget;

namespace vellacort {

// The window manager's stacking call: where to insert the window and which
// parts of its geometry to leave alone.
enum InsertAfter : int { HWND_TOPMOST = -1, HWND_NOTOPMOST = -2 };
enum SetWindowPosFlags : int { SWP_NOSIZE = 1, SWP_NOMOVE = 2 };

// Everything the windows take from their platform: the services the logic
// uses, and the window system's effects (stacking and placing windows, the
// help popup, what a screen reader is to speak). The real implementation talks to Qt and X11; tests
// use a double that records each call and answers it.
class Platform : public Services {
public:
    // Places `window` above all non-topmost windows (HWND_TOPMOST) or releases
    // it (HWND_NOTOPMOST); with SWP_NOMOVE | SWP_NOSIZE it neither moves nor
    // resizes. The result is not examined by the program, so none is returned.
    virtual void setWindowPos(QWidget *window, int insertAfter, int x, int y, int cx, int cy,
                              int flags) = 0;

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
