#include "platform/maximiserefusal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vellacort {
namespace {

class MaximiseRefusal : public QObject {
public:
    explicit MaximiseRefusal(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The compositor's own word that the window is normal again: it has
        // its own size back, and keeps it.
        if (watched == m_handle && m_lifted && event->type() == QEvent::WindowStateChange &&
            event->spontaneous() && !(m_handle->windowStates() & Qt::WindowMaximized)) {
            m_lifted = false;
            m_handle->setMinimumSize(m_window->minimumSize());
            m_handle->setMaximumSize(m_window->maximumSize());
        }
        // The first paint at the compositor's size is under way: the request
        // for normal follows it. weston weighs a request against the state
        // the window has shown, not the one it has acknowledged.
        if (watched == m_handle && m_normalDue &&
            (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
            m_normalDue = false;
            QTimer::singleShot(0, this, [this] { askNormal(); });
        }
        if (watched != m_window) return false;
        if (event->type() == QEvent::Show && !m_handle && m_window->windowHandle())
            follow(m_window->windowHandle());
        // The compositor's maximised state: not the window's own.
        if (event->type() == QEvent::WindowStateChange && m_window->isMaximized()) {
            m_normalDue = true;
            return true;
        }
        return false;
    }

private:
    void follow(QWindow *handle)
    {
        m_handle = handle;
        handle->installEventFilter(this);
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            // The request has gone out (or the compositor's state has come):
            // whatever size it brings is taken, until it says normal.
            if (state == Qt::WindowMaximized && !m_lifted) {
                m_lifted = true;
                m_handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
                m_handle->setMinimumSize(QSize(0, 0));
            }
        });
    }

    void askNormal() { m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized); }

    QWidget *const m_window;
    QWindow *m_handle = nullptr;
    bool m_lifted = false;
    bool m_normalDue = false;
};

} // namespace

void refuseMaximise(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) new MaximiseRefusal(window);
}

} // namespace vellacort
