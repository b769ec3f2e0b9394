#pragma once

#include <QString>

class QMainWindow;

namespace bench {

// A bare Qt Widgets window of about the program's size and control count,
// with a menu bar, standard controls and no file access; not yet shown.
QMainWindow *buildBareWindow(const QString &objectName);

} // namespace bench
