/*
 * Paints the widget's top row of pixels in one colour, and lets mouse events through to whatever
 * lies beneath.
 */
#include "widgets/linecontrol.h"

#include <QPainter>

namespace vellacort {

LineControl::LineControl(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), m_colour);
}

} // namespace vellacort
