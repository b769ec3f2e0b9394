#pragma once

namespace vellacort {

// True when the X server that DISPLAY names takes a connection; the
// connection is made and closed again.
bool x11DisplayAnswers();

// True when the Wayland display that WAYLAND_DISPLAY names (a socket in
// XDG_RUNTIME_DIR, or a path) takes a connection; the connection is made and
// closed again. A socket left behind by a compositor that has ended does not.
bool waylandDisplayAnswers();

} // namespace vellacort
