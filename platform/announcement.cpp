#include "platform/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace vellacort {

// Qt 6.8 sends an announcement of its own; Qt 6.4 has none, so there a never
// drawn notification object is shown instead (docs/accessibility.md).
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announceIn(QWidget *window, const QString &text)
{
    if (!window || text.isEmpty()) return;
    // Polite: spoken after what the screen reader is saying, not over it.
    QAccessibleAnnouncementEvent event(window, text);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

const QString kAreaName = QStringLiteral("AnnouncementArea");
const QString kNoteName = QStringLiteral("Announcement");

// The window's status area, which holds the notification: a status line that
// is never drawn. Inside a status area Orca speaks a notification's text
// alone, without the word "notification" before every result. It says it is
// not visible, which is true, so that a review of the window passes over it;
// a notification is spoken from its own showing event all the same.
class HiddenStatusArea : public QAccessibleWidget {
public:
    explicit HiddenStatusArea(QWidget *area) : QAccessibleWidget(area, QAccessible::StatusBar) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

bool isArea(const QObject *object)
{
    return object && object->objectName() == kAreaName;
}

QAccessibleInterface *accessibleFor(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (isArea(widget)) return new HiddenStatusArea(widget);
    if (widget->objectName() == kNoteName && isArea(widget->parentWidget()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

QWidget *noteIn(QWidget *window)
{
    auto *area = window->findChild<QWidget *>(kAreaName, Qt::FindDirectChildrenOnly);
    if (area) return area->findChild<QWidget *>(kNoteName, Qt::FindDirectChildrenOnly);
    area = new QWidget(window);
    area->setObjectName(kAreaName);
    area->setGeometry(0, 0, 0, 0);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    area->setFocusPolicy(Qt::NoFocus);
    auto *note = new QWidget(area);
    note->setObjectName(kNoteName);
    note->setGeometry(0, 0, 0, 0);
    note->hide();
    area->show();
    return note;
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
    QWidget *note = noteIn(window);
    // Shown anew for every text: becoming showing is what is presented, so
    // the same text twice is spoken twice.
    note->hide();
    note->setAccessibleName(text);
    note->show();
}

#endif

} // namespace vellacort
