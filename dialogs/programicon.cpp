#include "dialogs/programicon.h"

#include <QImageReader>
#include <QPixmap>

// The resource lives in a static library: pull it in explicitly, outside any
// namespace, before its first use.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vellacort {

QIcon programIcon()
{
    // Each image is decoded once, here, so the icon is built once. Never
    // destroyed: its pixmaps must not outlive the application object.
    static const QIcon *icon = [] {
        initIconResource();
        auto *built = new QIcon;
        for (const int size : {16, 32, 48, 256}) {
            // Read as PNG outright: a reader left to find the format (as
            // QIcon::addFile leaves it) first asks every image plugin,
            // loading each one, before it falls back to its own PNG reader.
            QImageReader reader(QStringLiteral(":/icons/vellacort-%1.png").arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            built->addPixmap(QPixmap::fromImage(reader.read()));
        }
        return built;
    }();
    return *icon;
}

} // namespace vellacort
