#pragma once

#include <QColor>
#include <QWidget>

namespace vellacort {

// A one-pixel line of one colour across the widget's width: the line control
// of the forms, two of which make an etched separator.
class LineControl : public QWidget {
    Q_OBJECT
public:
    explicit LineControl(QColor colour, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace vellacort
