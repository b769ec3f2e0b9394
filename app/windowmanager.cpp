#include "app/windowmanager.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vellacort {
namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asks the window manager to publish the frame it will give the (still
// unmapped) window, so that centring can use the outer size.
bool requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c) return false;
    static const char name[] = "_NET_REQUEST_FRAME_EXTENTS";
    const auto cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    if (!atom) return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window->winId());
    ev.type = atom->atom;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}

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

QSize outerFrameSize(QWidget *window)
{
    window->adjustSize(); // applies the fixed size now
    if (!window->isVisible() && x11Connection()) {
        window->winId();
        QWindow *handle = window->windowHandle();
        if (handle && handle->frameMargins().isNull() && requestFrameExtents(window)) {
            // Sleeps until the answer (or any other event) arrives instead of
            // spinning; the timer bounds the wait.
            QTimer limit;
            limit.setSingleShot(true);
            limit.start(500);
            while (handle->frameMargins().isNull() && limit.isActive())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                                QEventLoop::WaitForMoreEvents);
        }
    }
    return window->frameGeometry().size();
}

} // namespace vellacort
