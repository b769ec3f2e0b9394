#pragma once

class QWidget;

namespace vellacort {

// A native Wayland client is never told that its window is minimised: the
// toolkit asks the compositor to minimise it and at once reports the window
// normal again. There the window's state is held minimised from the request
// until the window is active again, after the compositor has taken the focus
// away (xdg-shell reports activation), so that the caption rule and the
// accessibility bus see what a user sees. Elsewhere the platform reports the
// state itself and nothing is installed.
void holdMinimisedUntilActive(QWidget *window);

// The hold itself, on any platform, for tests.
void installMinimisedHold(QWidget *window);

} // namespace vellacort
