#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellacort::test {

// The top-level windows on screen now.
inline QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << w;
    return shown;
}

// Deletes every top-level window, those already scheduled for deletion
// first, so that each test starts with no form loaded.
inline void deleteAllWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) windows << w;
    for (const QPointer<QWidget> &w : windows) delete w.data();
}

} // namespace vellacort::test
