#include "dialogs/programicon.h"

// The resource lives in a static library: pull it in explicitly, outside any
// namespace, before its first use.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vellacort {

QIcon programIcon()
{
    static const bool loaded = (initIconResource(), true);
    Q_UNUSED(loaded);
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/vellacort-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace vellacort
