#include "app/useractions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vellacort {
namespace {

// Calls from the accessibility bus reach the toolkit's bridge, a D-Bus
// virtual object, as queued calls in the program's own thread.
bool isAssistiveCall(QObject *watched, QEvent *event)
{
    return event->type() == QEvent::MetaCall && watched->inherits("QDBusVirtualObject");
}

} // namespace

UserActions::UserActions(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("UserActions"));
    qApp->installEventFilter(this);
}

bool UserActions::isUserInput(QObject *watched, QEvent *event) const
{
    switch (event->type()) {
    // A key first asks whether it is a shortcut: the open list takes Return
    // there, before the key is pressed.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
        break;
    case QEvent::Timer: {
        // An access key presses its button a moment later, from a timer,
        // while the button is shown down.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isDown()) return false;
        break;
    }
    default:
        return false;
    }
    if (!watched->isWidgetType()) return false;
    // The window's own popups (the open terrain list) count as the window.
    for (const QWidget *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
        if (w == m_window) return true;
    return false;
}

bool UserActions::eventFilter(QObject *watched, QEvent *event)
{
    // Either is handled, cascade and all, before the event loop runs again.
    if (!m_inUserInput && isUserInput(watched, event)) {
        m_inUserInput = true;
        QMetaObject::invokeMethod(this, [this] { m_inUserInput = false; }, Qt::QueuedConnection);
    } else if (!m_inAssistiveCall && isAssistiveCall(watched, event)) {
        m_inAssistiveCall = true;
        QMetaObject::invokeMethod(
            this, [this] { m_inAssistiveCall = false; }, Qt::QueuedConnection);
    }
    return false;
}

void UserActions::run(const std::function<void()> &change)
{
    // A change under the message box of one under way comes from outside the
    // window (the box keeps the user's keys and clicks to itself).
    const bool underAnother = m_running > 0 && QApplication::activeModalWidget();
    if (m_inAssistiveCall || underAnother) {
        m_held << change;
        applyHeldLater();
        return;
    }
    ++m_running;
    change();
    --m_running;
    if (m_running == 0 && !m_held.isEmpty()) applyHeldLater();
}

void UserActions::applyHeldLater()
{
    if (m_applyScheduled) return;
    m_applyScheduled = true;
    QMetaObject::invokeMethod(this, &UserActions::applyHeld, Qt::QueuedConnection);
}

void UserActions::applyHeld()
{
    m_applyScheduled = false;
    // Still under the box: the action's end asks again.
    if (m_running > 0) return;
    while (!m_held.isEmpty()) {
        const std::function<void()> change = m_held.takeFirst();
        m_applyingHeld = true;
        ++m_running;
        change();
        --m_running;
        m_applyingHeld = false;
    }
}

} // namespace vellacort
