#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace vellacort {

// Adds or removes the window manager's "above" state without re-creating,
// hiding, moving or resizing the window; works before and after it is mapped.
void setStaysOnTop(QWidget *window, bool onTop);

// Creates the (hidden) window's native window and asks the window manager
// for its frame now, so that the answer arrives while the window is still
// being built instead of being waited for when it is centred. The window's
// size must be settled by then. `staysOnTop` is the stacking the window will
// be shown with: the toolkit re-creates a native window whose stay-on-top
// state changes before it is first shown, and the request would be lost with
// it. Does nothing once the window is shown, or off X11.
void requestOuterFrame(QWidget *window, bool staysOnTop = false);

// The window's size with the window manager's frame. Before the first show
// the frame is asked of the window manager and waited for briefly; without a
// window manager (or off X11) it is the window's own size.
QSize outerFrameSize(QWidget *window);

// Places the window so that its outer frame's top-left corner lands on
// `outerTopLeft`, before or after it is shown.
void moveOuterFrame(QWidget *window, QPoint outerTopLeft);

} // namespace vellacort
