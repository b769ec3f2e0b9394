#pragma once

class QWidget;

namespace vellacort {

// A fixed-size window of a native Wayland client is never maximised. The
// toolkit's own title bar offers maximise whatever the window's flags say,
// and asks the compositor at once; a compositor that then maximises the
// window expects it at the size it gives (weston ends a client that keeps
// its own size). So the window takes the size it is given for as long as
// the compositor holds it maximised, and asks at once to be normal again;
// back at its own size, it is fixed again. The maximised state never reaches
// the window's caption. Does nothing off Wayland.
void refuseMaximise(QWidget *window);

} // namespace vellacort
