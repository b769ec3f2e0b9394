/*
 * Runs the Qt implementation of the platform layer on real widgets and checks message text, the
 * modal box, the stay-on-top switch and the conversion between pixels and twips. The first two
 * checks take their rows from the _data functions, which Qt Test pairs with them by name. No state
 * is shared: each test that needs a platform builds its own.
 */
#include "platform/platform.h"
#include "platform/qtplatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace vellacort;

// The real platform layer, as far as the offscreen platform can show it.
class tst_qtplatform : public QObject {
    Q_OBJECT
private slots:
    void displayTextHasOneBreakPerNL_data();
    void displayTextHasOneBreakPerNL();
    void messageBoxIsPlainModalWithOneOk_data();
    void messageBoxIsPlainModalWithOneOk();
    void stayOnTopKeepsPlaceAndSize();
    void twips();
};

void tst_qtplatform::displayTextHasOneBreakPerNL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line") << "one\n\rtwo"
                          << "one\ntwo";
    QTest::newRow("paragraph") << "one\n\r\n\rtwo"
                               << "one\n\ntwo";
    // Only the LF counts as a break, so a CR without one vanishes and the letters join.
    QTest::newRow("stray CR") << "a\rb"
                              << "ab";
    QTest::newRow("plain") << "no breaks"
                           << "no breaks";
}

void tst_qtplatform::displayTextHasOneBreakPerNL()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(textForDisplay(text), shown);
}

void tst_qtplatform::messageBoxIsPlainModalWithOneOk_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("qtIcon");
    QTest::newRow("none") << int(MessageIcon::None) << int(QMessageBox::NoIcon);
    QTest::newRow("warning") << int(MessageIcon::Warning) << int(QMessageBox::Warning);
    QTest::newRow("critical") << int(MessageIcon::Critical) << int(QMessageBox::Critical);
}

void tst_qtplatform::messageBoxIsPlainModalWithOneOk()
{
    QFETCH(int, icon);
    QFETCH(int, qtIcon);
    QtPlatform platform;
    QString text, title;
    // -1 is no QMessageBox icon, so if the timer finds no box the comparisons below fail instead
    // of passing on leftovers.
    int shownIcon = -1, buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    // Must be queued before messageBox, which blocks in its own event loop. The timer fires inside
    // that loop, reads the box while it still exists, and clicks Ok last so that the call can
    // return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        text = box->text();
        title = box->windowTitle();
        format = box->textFormat();
        shownIcon = box->icon();
        buttons = box->buttons().size();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    platform.messageBox("Error #5  [<b>bold</b>]\n\r\n\rnext", "Title",
                        static_cast<MessageIcon>(icon));
    QCOMPARE(text, QStringLiteral("Error #5  [<b>bold</b>]\n\nnext"));
    QCOMPARE(title, QStringLiteral("Title"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shownIcon, qtIcon);
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
}

void tst_qtplatform::stayOnTopKeepsPlaceAndSize()
{
    QtPlatform platform;
    QWidget window;
    window.setGeometry(100, 120, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect before = window.geometry();
    // Changing flags through QWidget can hide a window or give it a new native one; the id is kept
    // to detect that.
    const WId id = window.winId();
    platform.setStayOnTop(&window, true);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    platform.setStayOnTop(&window, false);
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    // Neither call re-created, hid, moved or resized the window.
    QCOMPARE(window.winId(), id);
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
}

void tst_qtplatform::twips()
{
    QtPlatform platform;
    QWidget window;
    window.setFixedSize(278, 339);
    const QSize screen = window.screen()->geometry().size();
    QCOMPARE(platform.screenSizeTwips(&window),
             QSizeF(screen.width() * 15.0, screen.height() * 15.0));
    QCOMPARE(platform.outerSizeTwips(&window), QSizeF(278 * 15.0, 339 * 15.0));
    // At 15 twips a pixel these are 499.97 and -1.5 pixels. Expecting 499 and -2 pins rounding
    // down: rounding to nearest would give 500, and cutting off the fraction would give -1.
    platform.moveOuterTwips(&window, 7499.5, -22.5);
    QCOMPARE(window.pos(), QPoint(499, -2));
}

QTEST_MAIN(tst_qtplatform)
#include "tst_qtplatform.moc"
