/*
 * Holds the raw xcb exchanges for looking up atoms, reading window properties and messaging the
 * window manager. They run over a connection passed in, and connection() supplies the one Qt
 * already holds. Lookups wait for the server's reply, while a message to the manager is sent and
 * flushed with no answer awaited.
 */
#include "platform/x11.h"

#include <cstring>
#include <QGuiApplication>

namespace vellacort::x11 {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create an atom for a name it has not seen, so an unknown name still
    // yields a usable atom.
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::vector<uint32_t>> property(xcb_connection_t *c, xcb_window_t window,
                                              xcb_atom_t name, xcb_atom_t type, uint32_t count)
{
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, count);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A missing property comes back with type None and format 0, so it fails here just as one of
    // another type does.
    if (!reply || reply->format != 32 || reply->type != type) return std::nullopt;
    const auto *begin = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so a 12-byte value gives three elements.
    return std::vector<uint32_t>(begin, begin + xcb_get_property_value_length(reply.get()) / 4);
}

void sendToManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                   const std::array<uint32_t, 5> &data)
{
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        ev.data.data32[i] = data[i];
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
}

} // namespace vellacort::x11
