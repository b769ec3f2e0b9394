// Run once per display scale factor (QT_SCALE_FACTOR, set before the
// application starts): the windows keep their layout, no caption is clipped
// and the icon is drawn from an image at least as large as it is shown.
#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "tests/support/fakeplatform.h"
#include "widgets/appearance.h"
#include "widgets/captionfit.h"
#include "widgets/linecontrol.h"
#include "widgets/programicon.h"
#include "widgets/twips.h"

#include <cmath>
#include <memory>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// The factor this run was started with, 1 when the variable is unset. Text that is not a number
// gives 0, which initTestCase then rejects.
double scaleFactor()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

// Why a caption does not fit its control, or nothing when it does.
QString clipping(const QWidget *c)
{
    const QFontMetrics metrics = c->fontMetrics();
    if (auto *label = qobject_cast<const QLabel *>(c)) {
        if (label->text().isEmpty()) return {};
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect room = label->contentsRect();
        // Lays the text out in the label's own room with its alignment and wrapping, so wrapped
        // text grows in height and the result shows where the text would land. Testing containment
        // then catches overflow on any side, not just excess width.
        const QRect needed = metrics.boundingRect(room, flags, visibleCaption(label));
        if (!room.contains(needed))
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (captionWidth(c) > captionRoom(c))
        return QStringLiteral("needs %1 px, has %2").arg(captionWidth(c)).arg(captionRoom(c));
    // A caption narrow enough can still be cut at top or bottom, so one line of the font must also
    // fit the control's height.
    if (metrics.height() > c->height())
        return QStringLiteral("%1 px high, has %2").arg(metrics.height()).arg(c->height());
    return {};
}

// Opens the main window for "frmMain" and the About box for any other name, and returns once it is
// exposed. Failures end the run through qFatal, because QVERIFY returns without a value and so
// cannot be used in a function that returns one. Callers declare the platform before the window,
// so the window is destroyed first.
std::unique_ptr<QWidget> openWindow(FakePlatform &platform, const QString &which)
{
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("Special.dat"),
                               QStringLiteral("license.txt")});
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("frmMain")) {
        auto main = std::make_unique<frmMain>(platform);
        if (!main->Form_Load()) qFatal("main window did not load");
        window = std::move(main);
    } else {
        auto about = std::make_unique<frmAbout>(platform, mainWindowLink(platform));
        about->Form_Load();
        window = std::move(about);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qFatal("window not exposed");
    return window;
}

} // namespace

// Checks both windows at the one scale factor of the process. Tests open their own windows through
// openWindow and compare logical sizes with the design, and device pixels with the design times
// the factor.
class tst_scaling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void layoutIsTheDesignAtEveryScale();
    void layoutIsTheDesignAtEveryScale_data() { windows_data(); }
    void noCaptionIsClipped();
    void noCaptionIsClipped_data() { windows_data(); }
    void mainWindowListsFit();
    void iconIsDrawnFromALargeEnoughImage_data();
    void iconIsDrawnFromALargeEnoughImage();
};

void tst_scaling::initTestCase()
{
    // Applied before any test opens a window, so that all of them are measured with the program's
    // own appearance. A failure in this function makes Qt Test skip the remaining tests.
    applyAppearance(*qApp);
    // Make sure the factor this run is meant for is the one in force.
    QVERIFY(qAbs(qApp->devicePixelRatio() - scaleFactor()) < 1e-9);
    qInfo("scale factor %g", scaleFactor());
}

void tst_scaling::windows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("client");
    // Client sizes in twips, turned into logical pixels: at 15 twips a pixel, 4170 by 5085 is 278
    // by 339, and 6330 by 4665 is 422 by 311. The names in the first column select the window in
    // openWindow.
    QTest::newRow("main window") << "frmMain" << QSize(px(4170), px(5085));
    QTest::newRow("About box") << "frmAbout" << QSize(px(6330), px(4665));
}

void tst_scaling::layoutIsTheDesignAtEveryScale()
{
    QFETCH(QString, window);
    QFETCH(QSize, client);
    FakePlatform platform;
    const auto w = openWindow(platform, window);
    // The main window also holds a menu bar, so its design size applies to the central widget; the
    // About box is measured whole.
    const QWidget *area = window == QLatin1String("frmMain")
                              ? static_cast<QMainWindow *>(w.get())->centralWidget()
                              : w.get();
    // Logical sizes stay those of the design, so the proportions do too.
    QCOMPARE(area->size(), client);
    // Only direct children are compared, since geometry() is relative to the parent and deeper
    // widgets would be in other coordinates. Hidden controls and lines are left out.
    for (const QWidget *c : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisible() || dynamic_cast<const LineControl *>(c)) continue;
        QVERIFY2(QRect(QPoint(), client).contains(c->geometry()), qPrintable(c->objectName()));
    }
    // It is drawn at the full resolution of the scaled screen, not enlarged.
    const QPixmap shot = w->grab();
    QCOMPARE(shot.devicePixelRatio(), scaleFactor());
    // A grabbed pixmap counts device pixels. At a factor of 1.5, a window of 422 by 311 is
    // expected as 633 by 467, with 466.5 rounded up.
    QCOMPARE(shot.size(), QSize(std::lround(w->width() * scaleFactor()),
                                std::lround(w->height() * scaleFactor())));
}

void tst_scaling::noCaptionIsClipped()
{
    QFETCH(QString, window);
    FakePlatform platform;
    const auto w = openWindow(platform, window);
    // Problems are collected and reported together, so one failing run names every clipped caption
    // in the window.
    QStringList clipped;
    int measured = 0;
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        if (!qobject_cast<const QAbstractButton *>(c) && !qobject_cast<const QLabel *>(c)) continue;
        if (!c->isVisible()) continue;
        ++measured;
        const QString why = clipping(c);
        if (!why.isEmpty()) clipped << c->objectName() + ": " + why;
    }
    // Group boxes are neither buttons nor labels, so the loop above passes over their titles. Here
    // the title's width plus 16 pixels may not exceed the frame's width.
    for (const QGroupBox *frame : w->findChildren<QGroupBox *>())
        if (frame->fontMetrics().horizontalAdvance(frame->title()) + 16 > frame->width())
            clipped << frame->objectName() + ": title";
    // Without this, a window in which no button or label was found would pass with nothing
    // checked.
    QVERIFY(measured > 0);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

void tst_scaling::mainWindowListsFit()
{
    FakePlatform platform;
    const auto w = openWindow(platform, QStringLiteral("frmMain"));
    auto *form = static_cast<frmMain *>(w.get());
    QStyleOptionComboBox option;
    option.initFrom(form->cboTerrain);
    // Asks the style for the part of the combo box that shows the text, which is narrower than the
    // control because of the arrow and frame. The option must first take its size and state from
    // the widget.
    const QRect field = form->cboTerrain->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, form->cboTerrain);
    QVERIFY(form->cboTerrain->count() > 0);
    for (int i = 0; i < form->cboTerrain->count(); ++i) {
        // Blanks around a name are not visible text, so they do not count towards its width.
        const QString name = form->cboTerrain->itemText(i).trimmed();
        QVERIFY2(form->cboTerrain->fontMetrics().horizontalAdvance(name) <= field.width(),
                 qPrintable(name));
    }
    // The menu bar's captions fit the bar's height.
    QVERIFY(form->menuBar()->fontMetrics().height() <= form->menuBar()->height());
}

void tst_scaling::iconIsDrawnFromALargeEnoughImage_data()
{
    QTest::addColumn<int>("logical");
    QTest::newRow("title bar, 16") << 16;
    QTest::newRow("About box, 32") << 32;
    QTest::newRow("task switcher, 48") << 48;
}

void tst_scaling::iconIsDrawnFromALargeEnoughImage()
{
    QFETCH(int, logical);
    // Rounded up so that a fraction of a pixel still demands a larger image: 16 at a factor of
    // 1.25 needs 20, while 16 at 1.1 gives 17.6 and needs 18.
    const int needed = int(std::ceil(logical * scaleFactor()));
    const QIcon icon = programIcon();
    bool native = false;
    for (const QSize &size : icon.availableSizes())
        native = native || (size.width() >= needed && size.height() >= needed);
    QVERIFY2(native, qPrintable(QStringLiteral("no image of %1 px or more").arg(needed)));
    // QIcon does not enlarge beyond its largest image, so a pixmap narrower than needed would show
    // that the icon has nothing big enough to draw from.
    const QPixmap drawn = icon.pixmap(QSize(logical, logical), scaleFactor());
    QVERIFY(drawn.width() >= needed);
    if (logical == 32) {
        // The picture in the About box.
        FakePlatform platform;
        const auto w = openWindow(platform, QStringLiteral("frmAbout"));
        const QPixmap shown = static_cast<frmAbout *>(w.get())->Image1->pixmap();
        QVERIFY2(shown.width() >= needed,
                 qPrintable(QStringLiteral("%1 px wide for %2").arg(shown.width()).arg(needed)));
        // The pixmap must also carry the right device pixel ratio. At a factor of 1.5, an image 48
        // pixels wide counts as 32 logical pixels only if its ratio is 1.5; with a ratio of 1 it
        // would be shown too large.
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(32, 32));
    }
}

QTEST_MAIN(tst_scaling)
#include "tst_scaling.moc"
