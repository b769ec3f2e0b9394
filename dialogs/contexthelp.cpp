#include "dialogs/contexthelp.h"

#include "help/helpfile.h"
#include "platform/platform.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QWhatsThis>
#include <QWidget>

namespace vellacort {
namespace {

const QString kModeAnnouncement =
    QStringLiteral("What's This? Click a control for its help, or move to it with Tab and "
                   "press Space. Escape leaves.");

bool isShiftF1(const QKeyEvent *key)
{
    return key->key() == Qt::Key_F1 && key->modifiers() == Qt::ShiftModifier;
}

} // namespace

ContextHelp::ContextHelp(Platform &platform, QWidget *window)
    : QObject(window), m_platform(platform), m_window(window)
{
    setObjectName(QStringLiteral("ContextHelp"));
    // The mode sends its questions to the widget under the pointer, which may
    // be any descendant: watch them all, as the mode itself does.
    qApp->installEventFilter(this);
}

int ContextHelp::topicAt(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const int topic = w->property("helpTopic").toInt();
        if (topic > 0) return topic;
        if (w->isWindow()) break;
    }
    return 0;
}

bool ContextHelp::serves(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window;
}

void ContextHelp::start()
{
    m_focus = QApplication::focusWidget();
    QWhatsThis::enterWhatsThisMode();
    // The mode's own filter ends the mode on any key and lets the key through
    // to the control; installed again, this one comes before it.
    qApp->installEventFilter(this);
    m_platform.announce(m_window, kModeAnnouncement);
}

void ContextHelp::pick(QWidget *widget, const QPoint &globalPos)
{
    // The mode lasts for one click, whatever the help viewer does. The press
    // has already moved the focus to the widget clicked: move it back.
    QWhatsThis::leaveWhatsThisMode();
    if (m_focus && m_focus->window() == m_window) m_focus->setFocus(Qt::OtherFocusReason);
    m_platform.showHelpTopic(topicAt(widget), globalPos, widget);
}

void ContextHelp::pickFocused(QObject *watched)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !serves(focused)) focused = static_cast<QWidget *>(watched);
    // The focus is where the user put it: it stays there.
    m_focus = focused;
    pick(focused, focused->mapToGlobal(focused->rect().center()));
}

bool ContextHelp::keyPressed(QObject *watched, QKeyEvent *key)
{
    if (!serves(watched)) return false;
    if (!QWhatsThis::inWhatsThisMode()) {
        if (!isShiftF1(key)) return false;
        pickFocused(watched);
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        QWhatsThis::leaveWhatsThisMode();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Straight to the control, past the mode's filter, which would end
        // the mode.
        static_cast<QObject *>(watched)->event(key);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
        pickFocused(watched);
        break;
    default:
        break;
    }
    return true;
}

bool ContextHelp::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(watched, static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride:
        // In the mode an access key is taken as a key press, which then only
        // asks; it does not press its button.
        if (!QWhatsThis::inWhatsThisMode() || !serves(watched)) return false;
        event->accept();
        return true;
    case QEvent::QueryWhatsThis:
        if (!serves(watched)) return false;
        // The question-mark pointer where a topic is to be had, the
        // "forbidden" one elsewhere.
        event->setAccepted(topicAt(static_cast<QWidget *>(watched)) > 0);
        return true;
    case QEvent::WhatsThis:
        if (!serves(watched)) return false;
        pick(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event)->globalPos());
        event->accept();
        return true;
    case QEvent::MouseButtonPress: {
        // The mode lets the right button through to the widget; here it picks
        // like the left one, so that it cannot change a list's selection.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton || !QWhatsThis::inWhatsThisMode() ||
            !serves(watched))
            return false;
        m_eatRightRelease = true;
        pick(static_cast<QWidget *>(watched), mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        if (!m_eatRightRelease || !serves(watched)) return false;
        if (event->type() == QEvent::MouseButtonRelease) m_eatRightRelease = false;
        return true;
    default:
        return false;
    }
}

void installContextHelp(Platform &platform, QWidget *window)
{
    if (!window->findChild<ContextHelp *>(QString(), Qt::FindDirectChildrenOnly))
        new ContextHelp(platform, window);
}

bool startContextHelpFor(QWidget *window)
{
    auto *help = window->findChild<ContextHelp *>(QString(), Qt::FindDirectChildrenOnly);
    if (help)
        help->start();
    else
        QWhatsThis::enterWhatsThisMode();
    return help != nullptr;
}

} // namespace vellacort
