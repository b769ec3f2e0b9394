#include "widgets/togglebox.h"

#include <QButtonGroup>
#include <QKeyEvent>

namespace vellacort {

ToggleBox::ToggleBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_alone(new QButtonGroup(this))
{
    m_alone->setExclusive(false);
    m_alone->addButton(this);
}

void ToggleBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Handled as by an ungrouped box, whatever the toolkit's rule for it.
        m_alone->removeButton(this);
        QCheckBox::keyPressEvent(event);
        m_alone->addButton(this);
        return;
    default:
        QCheckBox::keyPressEvent(event);
    }
}

} // namespace vellacort
