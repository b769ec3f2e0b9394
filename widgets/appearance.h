#pragma once

#include <QFont>
#include <QString>

class QApplication;

namespace vellacort {

// The toolkit default of the windows: the standard dialog font, 8.25 pt.
// Point sizes become pixel sizes (96 dots per inch) so that the fixed layout
// does not depend on the screen's resolution.
QFont formFont(const QString &family, double points, bool bold = false, bool italic = false,
               bool underline = false);
QFont defaultFormFont();

// The family actually used for a requested one: the family itself when it is
// installed, otherwise a metric-compatible substitute.
QString resolvedFamily(const QString &family);

// Style and fonts for the whole program; called once before any window.
void applyAppearance(QApplication &app);

} // namespace vellacort
