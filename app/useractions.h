#pragma once

#include <functional>
#include <QList>
#include <QObject>

class QWidget;

namespace vellacort {

// Where the window's changes come from, and when they are applied. A key or
// a click in the window (or in its popups, the open Type list) is the user's
// and is handled at once, cascade and all. A screen reader's or a switch
// tool's request (an accessibility action, a selection) arrives as a call
// over the accessibility bus: the caller gets its answer at once, and the
// change is applied afterwards as a user action of its own. A change that
// arrives while an action is under way (under its message box) waits until
// that action has ended, so that one cascade never runs inside another.
class UserActions : public QObject {
    Q_OBJECT
public:
    // Watches the input of `window`; lives as its child.
    explicit UserActions(QWidget *window);

    // Runs `change`, the handling of a change of one of the window's
    // controls, now or, as said above, later.
    void run(const std::function<void()> &change);

    // Whether what runs now is the user's doing.
    bool byUser() const { return m_inUserInput || m_applyingHeld; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isUserInput(QObject *watched, QEvent *event) const;
    void applyHeldLater();
    void applyHeld();

    QWidget *m_window;
    bool m_inUserInput = false;
    bool m_inAssistiveCall = false;
    bool m_applyingHeld = false;
    bool m_applyScheduled = false;
    int m_running = 0; // changes being handled, nested ones included
    QList<std::function<void()>> m_held;
};

} // namespace vellacort
