#pragma once

#include <QIcon>

namespace vellacort {

// The program's icon, compiled in: the 16-colour 16 and 32 pixel images and
// larger renderings of the same picture.
QIcon programIcon();

} // namespace vellacort
