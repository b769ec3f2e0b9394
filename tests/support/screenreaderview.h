#pragma once

#include <QAccessible>
#include <QList>
#include <QWidget>

namespace vellacort::test {

// Every accessible object in `window`, shown or not, and those that a user
// reviewing the window meets: the ones that say they are visible, below
// parents that are.
inline QList<QAccessibleInterface *> accessiblesIn(QWidget *window, bool reviewedOnly)
{
    QList<QAccessibleInterface *> found;
    QList<QAccessibleInterface *> pending = {QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeFirst();
        if (!iface || (reviewedOnly && iface->state().invisible)) continue;
        found << iface;
        for (int i = 0; i < iface->childCount(); ++i)
            pending << iface->child(i);
    }
    return found;
}

inline QList<QAccessible::Role> reviewedRoles(QWidget *window)
{
    QList<QAccessible::Role> roles;
    for (QAccessibleInterface *iface : accessiblesIn(window, true))
        roles << iface->role();
    return roles;
}

} // namespace vellacort::test
