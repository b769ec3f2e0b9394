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
    // Adding a file decodes it at once, so the icon is built once. Never
    // destroyed: its pixmaps must not outlive the application object.
    static const QIcon *icon = [] {
        initIconResource();
        auto *built = new QIcon;
        for (const int size : {16, 32, 48, 256})
            built->addFile(QStringLiteral(":/icons/vellacort-%1.png").arg(size), QSize(size, size));
        return built;
    }();
    return *icon;
}

} // namespace vellacort
