#include "app/resultannouncer.h"

#include "app/useractions.h"
#include "platform/platform.h"

#include <QApplication>
#include <QWidget>

namespace vellacort {

ResultAnnouncer::ResultAnnouncer(Platform &platform, QWidget *window, const UserActions &actions,
                                 const QList<QWidget *> &figures)
    : QObject(window), m_platform(platform), m_window(window), m_actions(actions)
{
    setObjectName(QStringLiteral("ResultAnnouncer"));
    for (QWidget *figure : figures)
        m_figures << figure;
    m_settled = spokenFigures();
}

QString ResultAnnouncer::spokenFigures() const
{
    QStringList names;
    for (const QPointer<QWidget> &figure : m_figures)
        if (figure) names << figure->accessibleName();
    return names.join(QStringLiteral(", "));
}

void ResultAnnouncer::calculated(bool errorShown)
{
    m_byUser = m_byUser || m_actions.byUser();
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
