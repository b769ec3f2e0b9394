/*
 * Looks a form up by its exact object name, case included, among the application's top-level
 * widgets, whether they are visible or hidden.
 */
#include "widgets/forms.h"

#include <QApplication>
#include <QWidget>

namespace vellacort {

bool IsFormLoaded(const QString &name)
{
    bool loaded = false;
    const QWidgetList forms = QApplication::topLevelWidgets();
    const qsizetype count = forms.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (forms.at(i)->objectName() == name) {
            loaded = true;
            break;
        }
    }
    return loaded;
}

} // namespace vellacort
