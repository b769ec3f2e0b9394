#include "platform/taskbar.h"

#include "platform/x11.h"

#include <algorithm>
#include <QWidget>

namespace vellacort {
namespace {

bool viewable(xcb_connection_t *c, xcb_window_t id)
{
    const auto cookie = xcb_get_window_attributes(c, id);
    const x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, cookie, nullptr), &std::free);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

// Whether the window manager holds an unmapped window: minimised (iconic).
// A window the toolkit restores from minimised is still iconic, and still
// unmapped, when it is shown again; the manager may by then have written the
// state it will have once mapped, which a property written from the stale
// state would undo (KWin reads the property back and keeps "hidden" on a
// window in plain view).
bool heldByManager(xcb_connection_t *c, xcb_window_t id)
{
    constexpr uint32_t kWithdrawn = 0;
    const xcb_atom_t wmState = x11::atom(c, "WM_STATE");
    if (wmState == XCB_ATOM_NONE) return false;
    const auto value = x11::property(c, id, wmState, wmState, 1);
    return value && !value->empty() && value->front() != kWithdrawn;
}

} // namespace

void keepOutOfTaskbar(QWidget *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = x11::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = x11::atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t modal = x11::atom(c, "_NET_WM_STATE_MODAL");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // openbox leaves a normal window out of the taskbar out of Alt+Tab too,
    // unless it is modal. An ownerless window alone is modal for its
    // program (its window group, in the protocol's words) in all but name:
    // nothing else of the program shows while it is open. So it says so.
    const bool alone = window->windowType() == Qt::Window;
    std::vector<uint32_t> added = {skip};
    if (alone && modal != XCB_ATOM_NONE) added.push_back(modal);

    // openbox gives a normal window out of the taskbar no focus when it maps,
    // and no place in Alt+Tab, whatever its user time. The dialog type would
    // do for openbox, but mutter puts an ownerless dialog back in the
    // taskbar. So such a window asks to be activated once it is mapped, as an
    // application may: the toolkit then sends _NET_ACTIVE_WINDOW with the
    // time of its last event, and the manager still weighs the request.
    const bool mapped = viewable(c, id);
    if (alone && !mapped) window->activateWindow();

    if (mapped || heldByManager(c, id)) {
        // The state of a window the manager holds belongs to the manager: ask
        // it to add the state, as an application (source 1).
        constexpr uint32_t kAdd = 1, kFromApplication = 1;
        x11::sendToManager(c, id, state,
                           {kAdd, added[0], added.size() > 1 ? added[1] : 0, kFromApplication, 0});
        return;
    }

    // Before the manager takes the window, the state is the window's own
    // property; keep what is there.
    std::vector<uint32_t> atoms =
        x11::property(c, id, state, XCB_ATOM_ATOM, 1024).value_or(std::vector<uint32_t>{});
    for (const uint32_t atom : added)
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

} // namespace vellacort
