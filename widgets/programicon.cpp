#include "widgets/programicon.h"

// The resource lives in a static library: pull it in explicitly, outside any
// namespace, before its first use.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vellacort {

QIcon programIcon()
{
    initIconResource();
    // The window manager is handed every image with each window; docks and
    // launchers take larger images from the installed icon theme.
    QIcon icon;
    for (const int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/icons/vellacort-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace vellacort
