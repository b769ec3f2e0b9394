#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace vellacort {

// Adds or removes the window manager's "above" state without re-creating,
// hiding, moving or resizing the window; works before and after it is mapped.
void setStaysOnTop(QWidget *window, bool onTop);

// The window's size with the window manager's frame. Before the first show
// the frame is asked of the window manager and its answer waited for briefly;
// where none is coming, the frame the manager gave another window of the
// program stands in, or none. Without a window manager (or off X11) it is the
// window's own size.
QSize outerFrameSize(QWidget *window);

// Places the window so that its outer frame's top-left corner lands on
// `outerTopLeft`, before or after it is shown.
void moveOuterFrame(QWidget *window, QPoint outerTopLeft);

} // namespace vellacort
