#include "widgets/altkeymenubar.h"

#include <QApplication>
#include <QKeyEvent>

namespace vellacort {
namespace {

bool isAlt(const QEvent *event)
{
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// Drops the menu bar's question about a delivered copy of an Alt press. The
// real press was asked about when it came; the copy, posted to the window
// the press came to, would ask again after the keys typed since, as if Alt
// were still alone.
class AltCopies : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A copy reaches the window first; the question, asked of the
            // control with the focus and each of its parents in turn, comes
            // before the copy reaches that control.
            m_copyOfAlt = target->isWindowType() && !event->spontaneous() && isAlt(event);
            return false;
        case QEvent::ShortcutOverride:
            return m_copyOfAlt && isAlt(event);
        default:
            return false;
        }
    }

private:
    bool m_copyOfAlt = false;
};

} // namespace

void keepAltToRealKeys()
{
    static const bool installed = [] {
        qApp->installEventFilter(new AltCopies(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vellacort
