#pragma once

#include <functional>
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

// Where a window's outer frame goes, given the outer size it has.
using OuterPlacement = std::function<QPoint(QSize outerSize)>;

// Places the window's outer frame's top-left corner at `place(outer size)`,
// before or after it is shown. A hidden window is placed for the frame it is
// expected to get; if the manager answered that it draws none and then frames
// the window all the same, it is placed once more, before it is painted.
void placeOuterFrame(QWidget *window, const OuterPlacement &place);

} // namespace vellacort
