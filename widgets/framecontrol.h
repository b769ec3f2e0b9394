#pragma once

#include <QGroupBox>

namespace vellacort {

// A labelled frame in the classic dialog manner: an etched border whose top
// edge runs through the middle of the caption. Children are placed relative to
// the frame's whole area, caption included.
class FrameControl : public QGroupBox {
public:
    FrameControl(const QString &caption, QWidget *parent = nullptr);
    // The rectangle the caption is drawn in.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellacort
