#include "widgets/programicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

// The resource lives in a static library: pull it in explicitly, outside any
// namespace, before its first use.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vellacort {

QIcon programIcon()
{
    // Built once. Never destroyed: its pixmaps must not outlive the
    // application object.
    static const QIcon *icon = [] {
        initIconResource();
        auto *built = new QIcon;
        // The window manager is handed every image with each window and
        // reads them all before it shows the window: with a 256 px image
        // the set came to 276 KB and held up each window by about a
        // millisecond. Docks and launchers take larger images from the
        // installed icon theme.
        for (const int size : {16, 32, 48, 128}) {
            // The pixels are compiled in as the toolkit holds them
            // (premultiplied ARGB32), so start-up decodes nothing: as PNGs
            // the images took a noticeable share of it.
            const QResource pixels(QStringLiteral(":/icons/vellacort-%1.argb").arg(size));
            const qsizetype bytes = qsizetype(size) * size * 4;
            if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != bytes)
                continue;
            const QImage image(pixels.data(), size, size, size * 4,
                               QImage::Format_ARGB32_Premultiplied);
            built->addPixmap(QPixmap::fromImage(image));
        }
        return built;
    }();
    return *icon;
}

} // namespace vellacort
