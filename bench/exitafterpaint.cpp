// Ends a Qt Widgets program right after its first window has been painted, so
// that start-up can be timed from outside without giving the program any
// option. Preloaded into the program (LD_PRELOAD) or linked into the
// baseline. An About box ("frmAbout") painted first is accepted through its
// OK button, and the program then ends once the main window ("frmMain") has
// painted.
//
// One line goes to stderr, times in CLOCK_MONOTONIC nanoseconds:
//   exitafterpaint: loaded=T app=T first=NAME painted=T [ok=T main=T]
// EXITAFTERPAINT=stay-first keeps the program running at its first window,
// EXITAFTERPAINT=stay-main at the main window (for idle measurements); each
// then prints "exitafterpaint: ready" instead of ending. EXITAFTERPAINT=first
// ends the run at the first window, the About box included.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <xcb/xcb.h>

namespace {

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

const long long loadedAt = nowNs();

enum class Mode { Exit, ExitFirst, StayFirst, StayMain };

Mode modeFromEnvironment()
{
    const char *mode = std::getenv("EXITAFTERPAINT");
    if (mode && std::strcmp(mode, "stay-first") == 0) return Mode::StayFirst;
    if (mode && std::strcmp(mode, "stay-main") == 0) return Mode::StayMain;
    if (mode && std::strcmp(mode, "first") == 0) return Mode::ExitFirst;
    return Mode::Exit;
}

// A frame counts as painted once the X server has processed everything the
// program sent before it: one round trip.
void syncWithServer()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return;
    xcb_connection_t *c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

class ExitAfterPaint : public QObject {
public:
    explicit ExitAfterPaint(long long appAt) : m_mode(modeFromEnvironment()), m_appAt(appAt) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every widget of a window is painted in the same pass that flushes
        // the window, so the first paint of any of them is queued behind it.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_queued) {
            m_window = static_cast<QWidget *>(watched)->window();
            m_queued = true;
            QMetaObject::invokeMethod(this, &ExitAfterPaint::painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void painted()
    {
        m_queued = false;
        QWidget *window = m_window;
        if (!window) return;
        syncWithServer();
        const long long at = nowNs();
        const QString name = window->objectName();
        if (qobject_cast<QMessageBox *>(window)) {
            std::fprintf(stderr, "exitafterpaint: unexpected message box: %s\n",
                         qPrintable(static_cast<QMessageBox *>(window)->text()));
            ::_exit(3);
        }
        if (m_firstAt == 0) {
            m_firstAt = at;
            m_first = name;
            CALLGRIND_DUMP_STATS_AT("first window painted");
            if (m_mode == Mode::StayFirst) return ready();
            if (name == QLatin1String("frmAbout") && m_mode != Mode::ExitFirst)
                return accept(window);
            return finish(QStringLiteral(""));
        }
        // After the About box only the main window ends the run.
        if (name != QLatin1String("frmMain")) return;
        CALLGRIND_DUMP_STATS_AT("main window painted");
        finish(QStringLiteral(" ok=%1 main=%2").arg(m_okAt).arg(at));
    }

    void accept(QWidget *about)
    {
        m_okAt = nowNs();
        if (auto *ok = about->findChild<QAbstractButton *>(QStringLiteral("cmdOK")))
            ok->click();
        else if (auto *dialog = qobject_cast<QDialog *>(about))
            dialog->accept();
        else {
            std::fputs("exitafterpaint: frmAbout has no cmdOK\n", stderr);
            ::_exit(3);
        }
    }

    void finish(const QString &more)
    {
        std::fprintf(stderr, "exitafterpaint: loaded=%lld app=%lld first=%s painted=%lld%s\n",
                     loadedAt, m_appAt, qPrintable(m_first), m_firstAt, qPrintable(more));
        if (m_mode == Mode::StayMain) return ready();
        // Nothing after the first frame belongs to start-up: no clean-up.
        ::_exit(0);
    }

    void ready()
    {
        qApp->removeEventFilter(this);
        std::fputs("exitafterpaint: ready\n", stderr);
    }

    const Mode m_mode;
    const long long m_appAt;
    QPointer<QWidget> m_window;
    bool m_queued = false;
    long long m_firstAt = 0;
    long long m_okAt = 0;
    QString m_first;
};

void install()
{
    const long long appAt = nowNs();
    qApp->installEventFilter(new ExitAfterPaint(appAt));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
