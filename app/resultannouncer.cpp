#include "app/resultannouncer.h"

#include "platform/platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vellacort {

ResultAnnouncer::ResultAnnouncer(Platform &platform, QWidget *window,
                                 const QList<QWidget *> &figures)
    : QObject(window), m_platform(platform), m_window(window)
{
    setObjectName(QStringLiteral("ResultAnnouncer"));
    for (QWidget *figure : figures)
        m_figures << figure;
    m_settled = spokenFigures();
    qApp->installEventFilter(this);
}

QString ResultAnnouncer::spokenFigures() const
{
    QStringList names;
    for (const QPointer<QWidget> &figure : m_figures)
        if (figure) names << figure->accessibleName();
    return names.join(QStringLiteral(", "));
}

bool ResultAnnouncer::isUserInput(QObject *watched, QEvent *event) const
{
    switch (event->type()) {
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

bool ResultAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_inUserInput && isUserInput(watched, event)) {
        // The input is handled, cascade and all, before the event loop runs
        // again.
        m_inUserInput = true;
        QMetaObject::invokeMethod(this, [this] { m_inUserInput = false; }, Qt::QueuedConnection);
    }
    return false;
}

void ResultAnnouncer::calculated(bool errorShown)
{
    m_byUser = m_byUser || m_inUserInput;
    m_errorShown = m_errorShown || errorShown;
    if (m_actionPending) return;
    m_actionPending = true;
    QMetaObject::invokeMethod(this, &ResultAnnouncer::finishAction, Qt::QueuedConnection);
}

void ResultAnnouncer::finishAction()
{
    // An error box open over the action (its own event loop runs this) is
    // spoken by the screen reader already.
    const QWidget *modal = QApplication::activeModalWidget();
    const bool boxOpen = modal && modal != m_window;
    const QString now = spokenFigures();
    const bool speak = m_byUser && !m_errorShown && !boxOpen && now != m_settled;
    m_actionPending = m_byUser = m_errorShown = false;
    m_settled = now;
    if (speak) m_platform.announce(m_window, now);
}

} // namespace vellacort
