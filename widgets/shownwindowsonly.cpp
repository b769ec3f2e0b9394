#include "widgets/shownwindowsonly.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace vellacort {
namespace {

const char *const kShown = "vellacortShownToScreenReaders";

QAccessible::UpdateHandler previousHandler = nullptr;

void forward(QAccessibleEvent *event);

void update(QAccessibleEvent *event)
{
    if (reachesScreenReader(*event)) forward(event);
}

void forward(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // No handler before this one: the toolkit's own delivery to the bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(update);
}

} // namespace

bool reachesScreenReader(const QAccessibleEvent &event)
{
    // A window once shown stays heard when hidden: a reader may know it, and
    // must hear that it hides and what changes in it.
    auto *widget = qobject_cast<QWidget *>(event.object());
    if (!widget) return true;
    QWidget *window = widget->window();
    if (window->property(kShown).toBool()) return true;
    if (!window->isVisible()) return false;
    window->setProperty(kShown, true);
    return true;
}

void speakOnlyForShownWindows()
{
    static const bool installed = [] {
        previousHandler = QAccessible::installUpdateHandler(update);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vellacort
