#include "platform/windowmanager.h"

#include "platform/x11.h"

#include <algorithm>
#include <optional>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace vellacort {
namespace {

// Longest wait for a window manager that lists the request but stays silent.
// Those that answer do so within a few dozen milliseconds.
constexpr int kAnswerBoundMs = 250;

struct Atoms {
    xcb_atom_t request = XCB_ATOM_NONE;   // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t supported = XCB_ATOM_NONE; // _NET_SUPPORTED
    xcb_atom_t extents = XCB_ATOM_NONE;   // _NET_FRAME_EXTENTS
    xcb_atom_t motif = XCB_ATOM_NONE;     // _MOTIF_WM_HINTS
};

// An atom stays the same while the connection lasts: each is asked for once
// and kept for every later window.
const Atoms &atoms(xcb_connection_t *c)
{
    static xcb_connection_t *askedOf = nullptr;
    static Atoms known;
    if (askedOf != c) {
        known.request = x11::atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        known.supported = x11::atom(c, "_NET_SUPPORTED");
        known.extents = x11::atom(c, "_NET_FRAME_EXTENTS");
        known.motif = x11::atom(c, "_MOTIF_WM_HINTS");
        askedOf = c;
    }
    return known;
}

// True when the running window manager lists `atom` in _NET_SUPPORTED.
bool managerSupports(xcb_connection_t *c, xcb_atom_t atom)
{
    const xcb_atom_t list = atoms(c).supported;
    if (list == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    const auto supported = x11::property(c, x11::rootWindow(c), list, XCB_ATOM_ATOM, 4096);
    return supported && std::find(supported->begin(), supported->end(), atom) != supported->end();
}

// The frame the window manager has said the window gets, if it has said so
// (zero margins included: a manager may draw no frame).
std::optional<QMargins> toldFrame(xcb_connection_t *c, xcb_window_t window)
{
    const auto values = x11::property(c, window, atoms(c).extents, XCB_ATOM_CARDINAL, 4);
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
    auto hints = x11::property(c, window, known.motif, known.motif, 5);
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
    x11::sendToManager(c, window, known.request, {});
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
// else none. A zero answer is not taken as said: mutter 48 answers the request
// with no frame and then draws a title bar all the same.
QMargins expectedFrame(xcb_connection_t *c, QWidget *window)
{
    if (const auto told = toldFrame(c, nativeWindow(window)); told && !told->isNull()) return *told;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle()) continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (const auto told = toldFrame(c, static_cast<xcb_window_t>(other->winId())))
            if (!told->isNull()) return *told;
    }
    return {};
}

// Puts the client where a frame of `frame` has its outer top-left corner at
// `outerTopLeft`.
void placeClient(QWidget *window, QPoint outerTopLeft, const QMargins &frame)
{
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window->size()));
}

const QString kReframeWatch = QStringLiteral("vellacortReframeWatch");

// Watches a window placed before it was mapped, for the frame the manager
// actually gives it; if that differs from the frame the placement assumed,
// places it again for its true outer size, once. The manager writes the frame
// when it frames the window, before the window is first painted; the watch
// ends with the first paint or the correction.
class ReframeWatch : public QObject, public QAbstractNativeEventFilter {
public:
    ReframeWatch(QWidget *window, const QMargins &assumed, const OuterPlacement &place)
        : QObject(window), m_window(window), m_handle(window->windowHandle()),
          m_id(static_cast<xcb_window_t>(window->winId())), m_assumed(assumed), m_place(place)
    {
        setObjectName(kReframeWatch);
        qApp->installNativeEventFilter(this);
        m_handle->installEventFilter(this);
    }
    ~ReframeWatch() override { qApp->removeNativeEventFilter(this); }

    static void follow(QWidget *window, const QMargins &assumed, const OuterPlacement &place)
    {
        delete window->findChild<QObject *>(kReframeWatch, Qt::FindDirectChildrenOnly);
        new ReframeWatch(window, assumed, place);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (m_done || type != "xcb_generic_event_t") return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        xcb_connection_t *c = x11::connection();
        if (notify->window != m_id || notify->atom != atoms(c).extents) return false;
        const auto told = toldFrame(c, m_id);
        // The request's zero answer comes before the map; the frame drawn follows it.
        if (!told || told->isNull()) return false;
        m_done = true;
        if (*told != m_assumed) {
            const QSize outer = m_window->size().grownBy(*told);
            placeClient(m_window, m_place(outer), *told);
        }
        deleteLater();
        return false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed() &&
            !m_done) {
            m_done = true;
            deleteLater();
        }
        return false;
    }

private:
    QWidget *const m_window;
    QWindow *const m_handle;
    const xcb_window_t m_id;
    const QMargins m_assumed;
    const OuterPlacement m_place;
    bool m_done = false;
};

} // namespace

void setStaysOnTop(QWidget *window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // overrideWindowFlags keeps the widget's bookkeeping without re-creating
    // the native window; the QWindow then updates _NET_WM_STATE in place.
    window->overrideWindowFlags(flags);
    if (!window->isVisible() && x11::connection()) {
        nativeWindow(window);
        AboveOnceMapped::follow(window);
        return;
    }
    if (QWindow *handle = window->windowHandle()) handle->setFlags(flags);
}

QSize outerFrameSize(QWidget *window)
{
    window->adjustSize(); // applies the fixed size now
    xcb_connection_t *c = x11::connection();
    if (window->isVisible() || !c) return window->frameGeometry().size();
    const xcb_window_t id = nativeWindow(window); // stays unmapped until shown
    if (!toldFrame(c, id)) askFrame(c, id);
    return window->size().grownBy(expectedFrame(c, window));
}

void placeOuterFrame(QWidget *window, const OuterPlacement &place)
{
    xcb_connection_t *c = x11::connection();
    if (window->isVisible() || !c) {
        window->move(place(window->frameGeometry().size())); // the toolkit places the frame
        return;
    }
    // The client goes inside the frame the manager will draw around it.
    const QMargins frame = expectedFrame(c, window);
    placeClient(window, place(window->size().grownBy(frame)), frame);
    // A manager that answered "no frame" may draw one all the same (mutter
    // 48); one that did not answer (KWin) frames the window when it maps it,
    // too late to be sure of placing it again before it is painted.
    const auto told = toldFrame(c, nativeWindow(window));
    if (told && told->isNull()) ReframeWatch::follow(window, frame, place);
}

} // namespace vellacort
