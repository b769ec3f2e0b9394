#include "platform/minimisedhold.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace vellacort {
namespace {

class MinimisedHold : public QObject {
public:
    explicit MinimisedHold(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        if (window->windowHandle()) follow(window->windowHandle());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window) return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_handle && m_window->windowHandle()) follow(m_window->windowHandle());
            return false;
        case QEvent::WindowStateChange:
            // The toolkit's "normal again" right after the request: the
            // window is still minimised as far as anyone can tell.
            if (m_held && !m_window->isMinimized()) {
                m_window->overrideWindowState(m_window->windowState() | Qt::WindowMinimized);
                return true;
            }
            return false;
        case QEvent::WindowDeactivate:
            if (m_held) m_leftActive = true;
            return false;
        case QEvent::WindowActivate:
            if (m_held && m_leftActive) release();
            return false;
        default:
            return false;
        }
    }

private:
    void follow(QWindow *handle)
    {
        m_handle = handle;
        // Emitted as the request goes out, from the program's own minimise
        // and from the toolkit's title bar alike.
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized && !m_held) {
                m_held = true;
                m_leftActive = !m_window->isActiveWindow();
                // The title bar's button minimises the native window alone:
                // the window learns it here.
                if (!m_window->isMinimized())
                    m_window->overrideWindowState(m_window->windowState() | Qt::WindowMinimized);
            }
        });
    }

    void release()
    {
        m_held = false;
        m_leftActive = false;
        if (m_window->isMinimized())
            m_window->overrideWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    }

    QWidget *const m_window;
    QWindow *m_handle = nullptr;
    bool m_held = false;
    bool m_leftActive = false;
};

} // namespace

void installMinimisedHold(QWidget *window)
{
    new MinimisedHold(window);
}

void holdMinimisedUntilActive(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) installMinimisedHold(window);
}

} // namespace vellacort
