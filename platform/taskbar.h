#pragma once

class QWidget;

namespace vellacort {

// Asks the window manager to leave the window out of the taskbar
// (_NET_WM_STATE_SKIP_TASKBAR). Qt has no flag for it on X11. Before the
// window manager holds the window the state is written into the window's
// property, which Qt keeps when it maps the window; once the manager holds it
// (shown, or minimised), the manager is asked. A normal (ownerless) window is
// also marked modal for its program (_NET_WM_STATE_MODAL), which keeps it in
// openbox's Alt+Tab, and, when not mapped yet, asks to be activated once it
// is, since some managers give such a window no focus by themselves. Does
// nothing off X11.
void keepOutOfTaskbar(QWidget *window);

} // namespace vellacort
