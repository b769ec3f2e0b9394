#pragma once

#include <QCheckBox>

class QButtonGroup;

namespace vellacort {

// A check box that sits alone in a group of its own, not exclusive. An
// ungrouped box asks on every uncheck whether it has an exclusive partner,
// and finds out by searching every button under its container; the boxes on
// the window itself would search the whole window. Alone in its group it
// knows at once. Nothing else changes: the arrow keys, which a group would
// keep among its members, move the focus as they do on any ungrouped box.
class ToggleBox : public QCheckBox {
public:
    ToggleBox(const QString &text, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QButtonGroup *m_alone;
};

} // namespace vellacort
