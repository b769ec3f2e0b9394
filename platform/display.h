#pragma once

#include <chrono>

struct xcb_connection_t;

namespace vellacort {

// How long a display has to answer. A display that takes the connection and
// then says nothing would otherwise hold the program for ever; a working one
// answers within milliseconds.
inline constexpr std::chrono::seconds kDisplayPatience{5};

// A connection to the X server that DISPLAY names, made to learn whether the
// server answers within kDisplayPatience and closed when the object goes.
// Keep it until the toolkit has connected: an X server whose last client
// leaves resets itself, and a connection made while it resets fails.
class X11DisplayCheck {
public:
    X11DisplayCheck();
    ~X11DisplayCheck();
    X11DisplayCheck(const X11DisplayCheck &) = delete;
    X11DisplayCheck &operator=(const X11DisplayCheck &) = delete;

    bool answers() const { return m_answers; }

private:
    xcb_connection_t *m_connection;
    bool m_answers;
};

// True when the Wayland display that WAYLAND_DISPLAY names (a socket in
// XDG_RUNTIME_DIR, or a path) takes a connection and answers a first request
// within kDisplayPatience; the connection is made and closed again. A socket
// left behind by a compositor that has ended does not.
bool waylandDisplayAnswers();

// True when the toolkit's Wayland platform plugin is installed (Debian's
// qt6-wayland); without it a Wayland client cannot start at all.
bool waylandPlatformInstalled();

} // namespace vellacort
