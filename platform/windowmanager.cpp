#include "platform/windowmanager.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>
#include <xcb/xcb.h>

namespace vellacort {
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Longest wait for a window manager that lists the request but stays silent.
// Those that answer do so within a few dozen milliseconds.
constexpr int kAnswerBoundMs = 250;

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct Atoms {
    xcb_atom_t request = XCB_ATOM_NONE;   // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t supported = XCB_ATOM_NONE; // _NET_SUPPORTED
    xcb_atom_t extents = XCB_ATOM_NONE;   // _NET_FRAME_EXTENTS
    xcb_atom_t motif = XCB_ATOM_NONE;     // _MOTIF_WM_HINTS
};

// An atom stays the same while the connection lasts: all are asked for once,
// in one round trip, and kept for every later window.
const Atoms &atoms(xcb_connection_t *c)
{
    static xcb_connection_t *askedOf = nullptr;
    static Atoms known;
    if (askedOf != c) {
        const char *const names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",
                                     "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS"};
        xcb_atom_t *const fields[] = {&known.request, &known.supported, &known.extents,
                                      &known.motif};
        constexpr int count = std::size(names);
        xcb_intern_atom_cookie_t cookies[count];
        for (int i = 0; i < count; ++i)
            cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(names[i])), names[i]);
        for (int i = 0; i < count; ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr),
                                                 &std::free);
            *fields[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        askedOf = c;
    }
    return known;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A 32-bit property of `count` values, or nothing when the window lacks it.
std::optional<std::vector<uint32_t>> property(xcb_connection_t *c, xcb_window_t window,
                                              xcb_atom_t name, xcb_atom_t type, uint32_t count)
{
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, count);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type) return std::nullopt;
    const auto *begin = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(begin, begin + xcb_get_property_value_length(reply.get()) / 4);
}

// True when the running window manager lists `atom` in _NET_SUPPORTED.
bool managerSupports(xcb_connection_t *c, xcb_atom_t atom)
{
    const xcb_atom_t list = atoms(c).supported;
    if (list == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    const auto supported = property(c, rootWindow(c), list, XCB_ATOM_ATOM, 4096);
    return supported && std::find(supported->begin(), supported->end(), atom) != supported->end();
}

void sendToManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, uint32_t value)
{
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    ev.data.data32[0] = value;
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
}

// The frame the window manager has said the window gets, if it has said so
// (zero margins included: a manager may draw no frame).
std::optional<QMargins> toldFrame(xcb_connection_t *c, xcb_window_t window)
{
    const auto values = property(c, window, atoms(c).extents, XCB_ATOM_CARDINAL, 4);
    if (!values || values->size() != 4) return std::nullopt;
    const auto &v = *values; // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// A window with a title and no buttons gets Motif hints that limit its
// functions and leave its decorations to the manager, which then draws them
// all. mutter and metacity answer the frame request from the decorations
// field all the same, read as "none", and frame the window in full when it
// maps; stating "all decorations", which is what the unset field means, makes
// their answer the frame they will draw. Other managers draw the same either
// way.
void stateDecorations(xcb_connection_t *c, xcb_window_t window, const Atoms &known)
{
    constexpr uint32_t kDecorationsGiven = 2, kAllDecorations = 1;
    auto hints = property(c, window, known.motif, known.motif, 5);
    if (!hints || hints->size() != 5 || ((*hints)[0] & kDecorationsGiven)) return;
    (*hints)[0] |= kDecorationsGiven;
    (*hints)[2] = kAllDecorations;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, known.motif, known.motif, 32, 5,
                        hints->data());
}

// Notes the manager's answer, _NET_FRAME_EXTENTS written on the window,
// whatever its value.
class AnswerWatch : public QAbstractNativeEventFilter {
public:
    AnswerWatch(xcb_window_t window, xcb_atom_t extents) : m_window(window), m_extents(extents)
    {
        qApp->installNativeEventFilter(this);
    }
    ~AnswerWatch() override { qApp->removeNativeEventFilter(this); }
    bool answered() const { return m_answered; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_window && notify->atom == m_extents) m_answered = true;
        return false;
    }

private:
    const xcb_window_t m_window;
    const xcb_atom_t m_extents;
    bool m_answered = false;
};

// Asks the manager for the frame of the (unmapped) window and waits for the
// answer, sleeping until events arrive.
void askFrame(xcb_connection_t *c, xcb_window_t window)
{
    const Atoms &known = atoms(c);
    if (!managerSupports(c, known.request)) return; // no answer is coming
    stateDecorations(c, window, known);
    AnswerWatch watch(window, known.extents);
    sendToManager(c, window, known.request, 0);
    const QDeadlineTimer deadline(kAnswerBoundMs);
    QTimer wake; // ends the last sleep at the deadline
    wake.setSingleShot(true);
    wake.start(kAnswerBoundMs);
    while (!watch.answered() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

const QString kAboveOnceMapped = QStringLiteral("vellacortAboveOnceMapped");

// Gives the manager a hidden window's stay-on-top state once it has mapped
// the window, instead of with the map: icewm keeps a window that was mapped
// "above" in that layer whatever it is asked later, and tells the toolkit a
// wrong position for it. Until then the native window keeps the state it was
// made with, as the toolkit re-creates an unmapped native window whose state
// changes.
class AboveOnceMapped : public QObject {
public:
    explicit AboveOnceMapped(QWidget *window, QWindow *handle)
        : QObject(window), m_window(window), m_handle(handle)
    {
        setObjectName(kAboveOnceMapped);
        handle->installEventFilter(this);
    }

    static void follow(QWidget *window)
    {
        if (!window->findChild<QObject *>(kAboveOnceMapped, Qt::FindDirectChildrenOnly))
            new AboveOnceMapped(window, window->windowHandle());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->setFlags(m_window->windowFlags());
            deleteLater();
        }
        return false;
    }

private:
    QWidget *const m_window;
    QWindow *const m_handle;
};

// The hidden window's native window, made now if need be: sized first, and
// without the "above" state, which follows the map.
xcb_window_t nativeWindow(QWidget *window)
{
    if (!window->windowHandle()) {
        window->adjustSize(); // applies the fixed size now
        const Qt::WindowFlags flags = window->windowFlags();
        window->overrideWindowFlags(flags & ~Qt::WindowStaysOnTopHint);
        window->winId();
        window->overrideWindowFlags(flags);
        if (flags.testFlag(Qt::WindowStaysOnTopHint)) AboveOnceMapped::follow(window);
    }
    return static_cast<xcb_window_t>(window->winId());
}

// The frame the window will get: what the manager said, or else the frame it
// gave another window of the program (a manager frames its windows alike), or
// else none.
QMargins expectedFrame(xcb_connection_t *c, QWidget *window)
{
    if (const auto told = toldFrame(c, nativeWindow(window))) return *told;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle()) continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (const auto told = toldFrame(c, static_cast<xcb_window_t>(other->winId())))
            if (!told->isNull()) return *told;
    }
    return {};
}

} // namespace

void setStaysOnTop(QWidget *window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // overrideWindowFlags keeps the widget's bookkeeping without re-creating
    // the native window; the QWindow then updates _NET_WM_STATE in place.
    window->overrideWindowFlags(flags);
    if (!window->isVisible() && x11Connection()) {
        nativeWindow(window);
        AboveOnceMapped::follow(window);
        return;
    }
    if (QWindow *handle = window->windowHandle()) handle->setFlags(flags);
}

QSize outerFrameSize(QWidget *window)
{
    window->adjustSize(); // applies the fixed size now
    xcb_connection_t *c = x11Connection();
    if (window->isVisible() || !c) return window->frameGeometry().size();
    const xcb_window_t id = nativeWindow(window); // stays unmapped until shown
    if (!toldFrame(c, id)) askFrame(c, id);
    return window->size().grownBy(expectedFrame(c, window));
}

void moveOuterFrame(QWidget *window, QPoint outerTopLeft)
{
    xcb_connection_t *c = x11Connection();
    if (window->isVisible() || !c) {
        window->move(outerTopLeft); // the toolkit places the frame itself
        return;
    }
    // The client goes inside the frame the manager will draw around it.
    const QMargins frame = expectedFrame(c, window);
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window->size()));
}

} // namespace vellacort
