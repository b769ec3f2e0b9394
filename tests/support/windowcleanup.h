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
// first, so that each test starts with no form loaded. A window with a parent
// (a list's popup, a box opened over a form) goes with its parent: deleted on
// its own first, it would leave the parent holding a dangling pointer.
inline void deleteAllWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

} // namespace vellacort::test
