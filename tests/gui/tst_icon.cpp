/*
 * Checks that the forms of the program icon all show one picture, by a chain of comparisons. The
 * ICO file is first checked byte by byte for its directory and colour depth, then its two images
 * must equal the 16 and 32 pixel PNGs. The 32 pixel PNG in turn is the reference for the larger
 * PNGs and the SVG, which may differ slightly. Last, the icon built into the program must match
 * the PNG files.
 */
#include "tests/support/fakeplatform.h"
#include "widgets/programicon.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

QString iconFile(const QString &name)
{
    return shareDir() + QStringLiteral("/icons/") + name;
}

// Brings images from differently stored files to one pixel layout, so that comparing them compares
// colours and not storage. A null image stays null, so a failed read can still be detected
// afterwards.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The standard 16-colour palette.
const QList<QRgb> kPalette = {0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa,
                              0x00aaaa, 0xaaaaaa, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                              0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};

} // namespace

class tst_icon : public QObject {
    Q_OBJECT
private slots:
    void icoHoldsTwoSixteenColourImages();
    void pngsAreTheIcoImages_data();
    void pngsAreTheIcoImages();
    void largerRenderingsAndSvgShowTheSamePicture_data();
    void largerRenderingsAndSvgShowTheSamePicture();
    void compiledIntoTheProgram();
};

void tst_icon::icoHoldsTwoSixteenColourImages()
{
    QFile f(iconFile(QStringLiteral("vellacort.ico")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ico = f.readAll();
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    QCOMPARE(u16(0), 0); // reserved
    QCOMPARE(u16(2), 1); // an icon, not a cursor
    QCOMPARE(u16(4), 2);
    QList<int> sizes;
    for (int i = 0; i < 2; ++i) {
        // The directory starts after a header of 6 bytes and has 16 bytes per entry, so the
        // entries are at 6 and 22.
        const int entry = 6 + 16 * i;
        sizes << quint8(ico[entry]);
        QCOMPARE(quint8(ico[entry + 1]), quint8(ico[entry])); // square
        QCOMPARE(quint8(ico[entry + 2]), 16);                 // colours
        QCOMPARE(u16(entry + 6), 4);                          // bits per pixel
        const quint32 bytes = u32(entry + 8), offset = u32(entry + 12);
        // Has to come before the next check, which reads inside the image data at this offset.
        QVERIFY(offset + bytes <= quint32(ico.size()));
        QCOMPARE(u16(offset + 14), 4); // the bitmap's own bit count
    }
    QCOMPARE(sizes, (QList<int>{32, 16}));
}

void tst_icon::pngsAreTheIcoImages_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("16") << 16;
}

void tst_icon::pngsAreTheIcoImages()
{
    QFETCH(int, size);
    QImageReader reader(iconFile(QStringLiteral("vellacort.ico")));
    QImage fromIco;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        // The order of the images in the file does not matter here; the one with the wanted width
        // is kept. If none has it, fromIco stays null and the check after the loop fails.
        if (image.width() == size) fromIco = image;
    }
    QVERIFY2(!fromIco.isNull(), qPrintable(reader.errorString()));
    const QImage png = argb(QImage(iconFile(QStringLiteral("vellacort-%1.png").arg(size))));
    QCOMPARE(argb(fromIco), png);
    // Palette colours only, each pixel opaque or transparent.
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = png.pixel(x, y);
            QVERIFY(qAlpha(p) == 0 || qAlpha(p) == 255);
            if (qAlpha(p) == 255) {
                ++opaque;
                // The palette entries have a zero alpha byte, so the alpha of the pixel is masked
                // off before the search.
                QVERIFY(kPalette.contains(p & 0xffffff));
            }
        }
    // For 16 pixels the bound is 256 / 3 = 85, so at least 86 pixels must be opaque; for 32 it is
    // 341.
    QVERIFY(opaque > size * size / 3); // a picture, not an empty frame
}

void tst_icon::largerRenderingsAndSvgShowTheSamePicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("48 px") << "vellacort-48.png" << 48;
    QTest::newRow("128 px") << "vellacort-128.png" << 128;
    QTest::newRow("256 px") << "vellacort-256.png" << 256;
    QTest::newRow("svg") << "vellacort.svg" << 256;
}

void tst_icon::largerRenderingsAndSvgShowTheSamePicture()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QImageReader reader(iconFile(file));
    // For the SVG this sets the size at which the drawing is rendered.
    reader.setScaledSize(QSize(size, size));
    const QImage image = argb(reader.read());
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(size, size));
    // Scaled down to 32 px, it looks like the 32-pixel image: the same
    // colours in the same places, apart from the softened edges.
    const QImage small = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage reference = argb(QImage(iconFile(QStringLiteral("vellacort-32.png"))));
    double difference = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor a = small.pixelColor(x, y), b = reference.pixelColor(x, y);
            // Colour differences are weighted by the smaller alpha, so the colour stored under a
            // transparent pixel counts for nothing. An opaque pixel against a fully transparent
            // one adds 255 for alpha and 0 for colour.
            difference += std::abs(a.alpha() - b.alpha()) +
                          (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue())) *
                              std::min(a.alpha(), b.alpha()) / 255.0;
        }
    // Averages over four channels of 1024 pixels, so the limit of 20 allows a total just under
    // 81920.
    const double mean = difference / (32 * 32 * 4);
    QVERIFY2(mean < 20, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

void tst_icon::compiledIntoTheProgram()
{
    const QIcon icon = programIcon();
    // The 256 pixel PNG is not part of the built-in icon.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}}));
    // Pixel for pixel the shipped PNGs, compared as the toolkit holds them.
    const auto held = [](const QImage &image) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const int size : {16, 32, 48, 128})
        QCOMPARE(held(icon.pixmap(QSize(size, size)).toImage()),
                 held(QImage(iconFile(QStringLiteral("vellacort-%1.png").arg(size)))));
}

QTEST_MAIN(tst_icon)
#include "tst_icon.moc"
