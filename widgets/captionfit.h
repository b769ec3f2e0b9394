#pragma once

#include <QString>

class QWidget;

namespace vellacort {

// The caption a control shows, without its access-key marker.
QString visibleCaption(const QWidget *control);

// The width the control's style leaves for its caption, and the width the
// caption needs in the control's font.
int captionRoom(const QWidget *control);
int captionWidth(const QWidget *control);

// Tightens the letter spacing a little, then the size, until the caption fits
// in the control's fixed width. The layout is fixed in twips, and a default
// font wider than the one it was designed for must never clip a caption.
void fitCaption(QWidget *control);

} // namespace vellacort
