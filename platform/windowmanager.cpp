#include "platform/windowmanager.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vellacort {
namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct Atoms {
    xcb_atom_t request = XCB_ATOM_NONE;   // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t supported = XCB_ATOM_NONE; // _NET_SUPPORTED
};

xcb_atom_t atomFrom(xcb_connection_t *c, xcb_intern_atom_cookie_t cookie)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// An atom stays the same while the connection lasts: both are asked for once,
// in one round trip, and kept for every later window.
const Atoms &atoms(xcb_connection_t *c)
{
    static xcb_connection_t *askedOf = nullptr;
    static Atoms known;
    if (askedOf != c) {
        static const char request[] = "_NET_REQUEST_FRAME_EXTENTS";
        static const char supported[] = "_NET_SUPPORTED";
        const auto requestCookie = xcb_intern_atom(c, 0, sizeof request - 1, request);
        const auto supportedCookie = xcb_intern_atom(c, 0, sizeof supported - 1, supported);
        known.request = atomFrom(c, requestCookie);
        known.supported = atomFrom(c, supportedCookie);
        askedOf = c;
    }
    return known;
}

// True when the running window manager lists the request in _NET_SUPPORTED:
// then its answer is worth waiting for, however busy the machine is.
bool answersFrameExtentRequests(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms)
{
    const auto cookie = xcb_get_property(c, 0, root, atoms.supported, XCB_ATOM_ATOM, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return false;
    const auto *list = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(list, list + count, atoms.request) != list + count;
}

// Asks the window manager to publish the frame it will give the (still
// unmapped) window, so that centring can use the outer size. Returns false
// when no answer is to be expected.
bool requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c) return false;
    const Atoms &known = atoms(c);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (known.request == XCB_ATOM_NONE || known.supported == XCB_ATOM_NONE ||
        !answersFrameExtentRequests(c, screen->root, known))
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window->winId());
    ev.type = known.request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}

// Set on a window between the request and the wait for its answer.
constexpr char kFrameRequested[] = "vellacortFrameExtentsRequested";

} // namespace

void setStaysOnTop(QWidget *window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // overrideWindowFlags keeps the widget's bookkeeping without re-creating
    // the native window; the QWindow then updates _NET_WM_STATE in place.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle()) handle->setFlags(flags);
}

void requestOuterFrame(QWidget *window, bool staysOnTop)
{
    if (window->isVisible() || !x11Connection()) return;
    if (staysOnTop) window->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Sized first: once the native window exists, a hidden window's new size
    // only arrives through the event loop.
    window->adjustSize();
    window->winId();
    QWindow *handle = window->windowHandle();
    if (handle && handle->frameMargins().isNull() && requestFrameExtents(window))
        window->setProperty(kFrameRequested, true);
}

QSize outerFrameSize(QWidget *window)
{
    window->adjustSize(); // applies the fixed size now
    if (!window->isVisible() && x11Connection()) {
        if (!window->property(kFrameRequested).toBool()) requestOuterFrame(window);
        QWindow *handle = window->windowHandle();
        if (handle && window->property(kFrameRequested).toBool()) {
            // Sleeps until the answer (or any other event) arrives instead of
            // spinning. The answer comes within milliseconds; the generous
            // bound only matters on a machine under heavy load.
            QTimer limit;
            limit.setSingleShot(true);
            limit.start(5000);
            while (handle->frameMargins().isNull() && limit.isActive())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                                QEventLoop::WaitForMoreEvents);
            window->setProperty(kFrameRequested, QVariant());
        }
    }
    // A hidden widget's frameGeometry() can lag behind the margins its native
    // window already knows; the margins themselves are current.
    QWindow *handle = window->windowHandle();
    if (handle && !window->isVisible()) return window->size().grownBy(handle->frameMargins());
    return window->frameGeometry().size();
}

void moveOuterFrame(QWidget *window, QPoint outerTopLeft)
{
    QWindow *handle = window->windowHandle();
    if (!handle || window->isVisible()) {
        window->move(outerTopLeft); // the toolkit places the frame itself
        return;
    }
    const QMargins margins = handle->frameMargins();
    window->setGeometry(
        QRect(outerTopLeft + QPoint(margins.left(), margins.top()), window->size()));
}

} // namespace vellacort
