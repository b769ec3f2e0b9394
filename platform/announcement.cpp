#include "platform/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace vellacort {
namespace {

// The window's status area, which holds the notification: a status line
// that is never drawn. Inside a status area Orca speaks a notification's
// text alone, without the word "notification" before every result.
class AnnouncementArea : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementArea(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("AnnouncementArea"));
        setGeometry(0, 0, 0, 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        note = new QWidget(this);
        note->setObjectName(QStringLiteral("Announcement"));
        note->setGeometry(0, 0, 0, 0);
        note->hide();
        show();
    }
    QWidget *note;
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String(AnnouncementArea::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (object->objectName() == QLatin1String("Announcement") &&
        qobject_cast<AnnouncementArea *>(widget->parentWidget()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void announceIn(QWidget *window, const QString &text)
{
    if (!window || text.isEmpty()) return;
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
    auto *area = window->findChild<AnnouncementArea *>(QString(), Qt::FindDirectChildrenOnly);
    if (!area) area = new AnnouncementArea(window);
    // Shown anew for every text: becoming showing is what is presented, so
    // the same text twice is spoken twice.
    area->note->hide();
    area->note->setAccessibleName(text);
    area->note->show();
}

} // namespace vellacort

#include "announcement.moc"
