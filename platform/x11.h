#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace vellacort::x11 {

// A reply of xcb, freed with it.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The toolkit's own connection to the X server; null off X11.
xcb_connection_t *connection();

xcb_window_t rootWindow(xcb_connection_t *c);

// XCB_ATOM_NONE when the server cannot be asked.
xcb_atom_t atom(xcb_connection_t *c, const char *name);

// A 32-bit property of at most `count` values of `type`, or nothing when the
// window lacks it.
std::optional<std::vector<uint32_t>> property(xcb_connection_t *c, xcb_window_t window,
                                              xcb_atom_t name, xcb_atom_t type, uint32_t count);

// A client message about `window`, sent to the window manager through the root
// window as the window-manager protocols ask.
void sendToManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                   const std::array<uint32_t, 5> &data);

} // namespace vellacort::x11
