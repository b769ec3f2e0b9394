/*
 * Paints a group box by hand: two offset rectangles make the etched border, and the caption goes
 * over its top edge.
 */
#include "widgets/framecontrol.h"

#include <QPainter>

namespace vellacort {
namespace {
constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2;
} // namespace

FrameControl::FrameControl(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFlat(true);
}

QRect FrameControl::captionRect() const
{
    const QFontMetrics metrics(font());
    return QRect(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                 metrics.height());
}

void FrameControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    const int top = caption.height() / 2;
    // drawRect covers one pixel more than the width and height given. At width 100 the dark line
    // spans 0 to 98 and the light one 1 to 99, just inside the widget.
    const QRect border(0, top, width() - 2, height() - top - 2);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    painter.setPen(shadow);
    painter.drawRect(border);
    painter.setPen(light);
    painter.drawRect(border.translated(1, 1));
    // Clears the border behind the caption, so it must follow both rectangles.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace vellacort
