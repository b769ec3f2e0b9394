#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/windowcleanup.h"
#include "widgets/appearance.h"
#include "widgets/framecontrol.h"

#include <map>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// A palette from its window, text, base and button colours; the shades a
// style draws frames with follow the window colour.
QPalette scheme(QColor window, QColor text, QColor base, QColor button, QColor highlight,
                QColor highlightedText)
{
    QPalette p(button, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, base);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    return p;
}

// A place where a text is drawn, in window coordinates.
struct TextArea {
    QString what;
    QRect rect;
};

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

QRect buttonText(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button)) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton *>(button)) element = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

// Every text a window shows: captions, labels, entries, menu titles.
QList<TextArea> textAreas(QWidget *window)
{
    QList<TextArea> areas;
    const auto add = [&](const QWidget *w, const QString &what, const QRect &rect) {
        if (w->isVisible() && !rect.isEmpty()) areas << TextArea{what, inWindow(w, rect)};
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            add(w, name, label->contentsRect());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, name, buttonText(button));
        else if (auto *frame = dynamic_cast<FrameControl *>(w))
            add(w, name, frame->captionRect());
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->currentIndex() >= 0)
            add(w, name, combo->rect().adjusted(3, 3, -combo->height(), -3));
        else if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i)
                add(list->viewport(), name + QStringLiteral(" entry %1").arg(i),
                    list->visualItemRect(list->item(i)));
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            add(text->viewport(), name, text->viewport()->rect());
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *menu : bar->actions())
                add(bar, menu->text(), bar->actionGeometry(menu));
    }
    return areas;
}

// The contrast of a text with the pixels behind it: the commonest colour of
// its area is the background, the colour farthest from it the text's own
// (the inside of a glyph, where no smoothing mixes the two).
double measuredContrast(const QImage &image, const QRect &rect, QColor *textColour = nullptr)
{
    std::map<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    if (counts.empty()) return 0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
            return a.second < b.second;
        })->first;
    double best = 1;
    for (const auto &[colour, count] : counts) {
        const double ratio = contrastRatio(QColor(colour), QColor(background));
        if (ratio > best) {
            best = ratio;
            if (textColour) *textColour = QColor(colour);
        }
    }
    return best;
}

} // namespace

class tst_contrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void figureBlueReachesTheRatio_data();
    void figureBlueReachesTheRatio();
    void everyTextReads_data();
    void everyTextReads();
};

void tst_contrast::initTestCase()
{
    applyAppearance(*qApp);
}

void tst_contrast::cleanup()
{
    deleteAllWindows();
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void tst_contrast::figureBlueReachesTheRatio_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("blue");
    // Light dialog colours keep the exact blue.
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(0, 0, 255);
    QTest::newRow("dialog grey") << QColor(0xef, 0xef, 0xef) << QColor(0, 0, 255);
    QTest::newRow("classic grey") << QColor(0xc0, 0xc0, 0xc0) << QColor(0, 0, 255);
    // Where it would not read, the nearest blue that does.
    QTest::newRow("near black") << QColor(0x22, 0x20, 0x20) << QColor();
    QTest::newRow("black") << QColor(0, 0, 0) << QColor();
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << QColor();
    // Where neither white nor black reaches the aim of 4.7 to 1.
    QTest::newRow("hardest grey") << QColor(0x76, 0x76, 0x76) << QColor();
    QTest::newRow("blue itself") << QColor(0, 0, 255) << QColor();
}

void tst_contrast::figureBlueReachesTheRatio()
{
    QFETCH(QColor, background);
    QFETCH(QColor, blue);
    const QColor figure = figureBlue(background);
    QVERIFY2(contrastRatio(figure, background) >= kTextContrast,
             qPrintable(QStringLiteral("%1 on %2").arg(figure.name(), background.name())));
    if (blue.isValid()) QCOMPARE(figure, blue);
    // Still a blue: its blue channel is its strongest.
    QVERIFY(figure.blue() >= figure.red() && figure.blue() >= figure.green());
    QVERIFY(figure.blue() > 0);
}

void tst_contrast::everyTextReads_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("pureBlue");
    QTest::newRow("light") << QApplication::style()->standardPalette() << true;
    QTest::newRow("dark") << scheme(QColor(0x22, 0x20, 0x20), QColor(0xff, 0xff, 0xff),
                                    QColor(0x3d, 0x3d, 0x3d), QColor(0x42, 0x42, 0x45),
                                    QColor(0x12, 0x60, 0x8a), QColor(0xf9, 0xf9, 0xf9))
                          << false;
    QTest::newRow("high contrast")
        << scheme(Qt::black, Qt::white, Qt::black, Qt::black, QColor(0x1a, 0xeb, 0xff), Qt::black)
        << false;
    QTest::newRow("high contrast, light")
        << scheme(Qt::white, Qt::black, Qt::white, Qt::white, QColor(0x37, 0x00, 0x6e), Qt::white)
        << true;
}

void tst_contrast::everyTextReads()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, pureBlue);
    QApplication::setPalette(palette);
    FakePlatform platform;
    platform.copyShippedFiles();

    // The About box as it opens the program, the main window with a terrain
    // chosen, its specials listed and one of them selected.
    showStartupWindow(platform);
    frmAbout *about = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<frmAbout *>(w)) about = box;
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    frmMain main(platform);
    QVERIFY(main.Form_Load());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.cboTerrain->setFocus();
    QTest::keyClick(main.cboTerrain, Qt::Key_Down);
    main.lstSpecials->setCurrentRow(0);
    QCOMPARE(main.lstSpecials->count(), 2);

    for (QWidget *window : {static_cast<QWidget *>(about), static_cast<QWidget *>(&main)}) {
        const QImage image = window->grab().toImage();
        const QList<TextArea> areas = textAreas(window);
        QVERIFY(areas.size() > 5);
        for (const TextArea &area : areas) {
            const double ratio = measuredContrast(image, area.rect);
            QVERIFY2(ratio >= kTextContrast, qPrintable(QStringLiteral("%1 of %2: %3 to 1")
                                                            .arg(area.what, window->objectName())
                                                            .arg(ratio, 0, 'f', 2)));
        }
    }
    for (QLabel *figure : main.lblTerrainFST) {
        QColor drawn;
        const double ratio = measuredContrast(main.grab().toImage(),
                                              inWindow(figure, figure->contentsRect()), &drawn);
        qInfo("%s: %s on %s, %.2f to 1", qPrintable(figure->objectName()), qPrintable(drawn.name()),
              qPrintable(figure->palette().color(QPalette::Window).name()), ratio);
        QCOMPARE(drawn == QColor(0, 0, 255), pureBlue);
    }
}

QTEST_MAIN(tst_contrast)
#include "tst_contrast.moc"
