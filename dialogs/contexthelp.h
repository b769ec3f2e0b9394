#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QPoint;
class QWidget;

namespace vellacort {

class Platform;

// Answers the toolkit's context-help mode for one window: the click that
// ends the mode shows the help topic of the control under the pointer (the
// "helpTopic" property of the control or of the nearest container that has
// one) instead of operating it. A place without a topic shows topic 0, which
// says so. From the keyboard, Shift+F1 shows the topic of the control that
// has the focus, in the mode or out of it; in the mode, Tab moves the focus,
// Space, Return and F1 show the focused control's topic, Escape leaves, and
// no other key operates anything. Lives as a child of the window it serves.
class ContextHelp : public QObject {
    Q_OBJECT
public:
    ContextHelp(Platform &platform, QWidget *window);

    // Enters the mode and says so to a screen reader. The click that ends it
    // gives the focus back to where it was, so that the click only asks.
    void start();

    // The topic a click on `widget` asks for: 0 when neither it nor any
    // container up to its window carries one.
    static int topicAt(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool serves(QObject *watched) const;
    void pick(QWidget *widget, const QPoint &globalPos);
    void pickFocused(QObject *watched);
    bool keyPressed(QObject *watched, QKeyEvent *key);

    Platform &m_platform;
    QWidget *m_window;
    QPointer<QWidget> m_focus;
    bool m_eatRightRelease = false;
};

// Gives `window` context help; idempotent.
void installContextHelp(Platform &platform, QWidget *window);

// Enters the mode for `window`; false when it has no context help installed.
bool startContextHelpFor(QWidget *window);

} // namespace vellacort
