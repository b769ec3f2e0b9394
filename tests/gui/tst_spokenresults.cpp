#include "app/frmmain.h"
#include "data/records.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fixtures.h"
#include "widgets/appearance.h"

#include <memory>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// A loaded main window, shown and active, on the shipped data unless a test
// writes its own first.
struct Window {
    FakePlatform platform;
    std::unique_ptr<frmMain> w;

    bool open()
    {
        if (!QFile::exists(platform.dir() + QStringLiteral("/Terrain.dat")))
            platform.copyShippedFiles();
        w = std::make_unique<frmMain>(platform);
        if (!w->Form_Load()) return false;
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }
    QWidget *control(const QString &name) const { return w->findChild<QWidget *>(name); }
    QStringList spoken() const
    {
        QStringList texts;
        for (const FakePlatform::Announcement &a : platform.announcements)
            texts << a.text;
        return texts;
    }
    // The figures on screen, with their headings.
    QString shown() const
    {
        const QStringList headings = {"Food", "Shields", "Trade"};
        QStringList parts;
        for (int k = 0; k < 3; ++k)
            parts << headings[k] + QLatin1Char(' ') + w->lblTerrainFST[k]->text();
        return parts.join(QStringLiteral(", "));
    }
    // Lets the event loop run until every click under way has landed: an
    // access key presses its button a moment later.
    bool settle() const
    {
        const auto buttonsUp = [this] {
            for (const QPushButton *b : {w->cmdCheckAll, w->cmdClearAll})
                if (b->isDown()) return false;
            return true;
        };
        const bool up = QTest::qWaitFor(buttonsUp);
        QCoreApplication::processEvents();
        return up;
    }
    void chooseTerrain(const QString &terrain)
    {
        const int row = w->cboTerrain->findText(terrain, Qt::MatchStartsWith);
        if (row < 0) qFatal("no terrain %s", qPrintable(terrain));
        w->cboTerrain->setFocus();
        QTest::keyClick(w->cboTerrain, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    }
};

// What the user does: "space", "down", "click", "right click" on the control,
// or "alt+c" on the window.
void perform(Window &win, QWidget *control, const QString &how)
{
    control->setFocus();
    if (how == QLatin1String("space")) {
        QTest::keyClick(control, Qt::Key_Space);
    } else if (how == QLatin1String("down")) {
        QTest::keyClick(control, Qt::Key_Down);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (how == QLatin1String("right click")) {
        auto *list = qobject_cast<QListWidget *>(control);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                          list->visualItemRect(list->item(0)).center());
    } else if (how == QLatin1String("alt+c")) {
        QTest::keyClick(win.w.get(), Qt::Key_C, Qt::AltModifier);
    } else {
        qFatal("unknown action %s", qPrintable(how));
    }
}

// A terrain file whose first record is `first`, filled up to the eleven the
// window lists, and a special file of one special that adds nothing.
void writeTileFiles(test::FakePlatform &platform, const TerrainRecord &first)
{
    QByteArray terrains = encodeTerrainRecord(first);
    for (int n = 2; n <= 11; ++n)
        terrains += encodeTerrainRecord(terrain(QStringLiteral("Filler%1").arg(n)));
    platform.writeFile(QStringLiteral("Terrain.dat"), terrains);
    platform.writeFile(QStringLiteral("Special.dat"),
                       specialFile({special(QStringLiteral("Nothing"), 0, 0, 0)}));
}

// Stands for the toolkit's accessibility bridge: a screen reader's requests
// reach the program as queued calls to it.
class AccessibilityBridge : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return false; }

    // Carries out `request` as the bridge carries out a call from the bus;
    // returns the number of calculations made before the call returned, or
    // -1 when it did not return.
    int call(frmMain *window, const std::function<void()> &request)
    {
        QSignalSpy calculated(window, &frmMain::outputCalculated);
        int before = -1;
        QMetaObject::invokeMethod(
            this,
            [&] {
                request();
                before = int(calculated.size());
            },
            Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return before >= 0; })) return -1;
        return before;
    }
};

} // namespace

class tst_spokenresults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachActionSpeaksItsFinalFiguresOnce_data();
    void eachActionSpeaksItsFinalFiguresOnce();
    void changesMadeByTheProgramAreNotSpoken();
    void anOverflowIsLeftToItsMessageBox();
    void aBoxOpenDuringACascadeSpeaksAlone();
    void aPickFromTheOpenListIsSpoken_data();
    void aPickFromTheOpenListIsSpoken();
    void anAssistiveRequestIsAnsweredAtOnceAndSpokenOnce_data();
    void anAssistiveRequestIsAnsweredAtOnceAndSpokenOnce();
    void anOverflowingRequestAnswersBeforeItsBox();
    void aRequestUnderTheLastOverflowBoxWaitsForTheCascade();
};

void tst_spokenresults::initTestCase()
{
    applyAppearance(*qApp);
}

void tst_spokenresults::eachActionSpeaksItsFinalFiguresOnce_data()
{
    QTest::addColumn<QString>("terrain");    // chosen first, from the keyboard
    QTest::addColumn<QStringList>("ticked"); // then set by the program
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<int>("calculations");
    const auto row = [](const char *tag, const char *terrain, QStringList ticked,
                        const char *control, const char *how, QStringList spoken,
                        int calculations) {
        QTest::newRow(tag) << QString(terrain) << ticked << QString(control) << QString(how)
                           << spoken << calculations;
    };
    row("Type from the keyboard", "", {}, "cboTerrain", "down", {"Food 0, Shields 1, Trade 0"}, 1);
    row("a special from the keyboard", "Desert", {}, "lstSpecials", "down",
        {"Food 0, Shields 4, Trade 0"}, 1);
    row("the special removed by the right button", "Desert", {"special"}, "lstSpecials",
        "right click", {"Food 0, Shields 1, Trade 0"}, 1);
    row("River by Space", "Desert", {}, "chkRiver", "space", {"Food 0, Shields 1, Trade 2"}, 1);
    row("River by a click", "Desert", {}, "chkRiver", "click", {"Food 0, Shields 1, Trade 2"}, 1);
    row("Polluted", "Grassland", {}, "chkPolluted", "space", {"Food 1, Shields 0, Trade 0"}, 1);
    row("a government", "Ocean", {}, "optGov(1)", "down", {"Food 1, Shields 0, Trade 3"}, 1);
    row("an improvement", "Grassland", {}, "chkIMR(0)", "click", {"Food 3, Shields 0, Trade 0"}, 1);
    // Farm brings Irrigation: two calculations, the figures spoken once, as
    // they end.
    row("Farm with its Irrigation", "Grassland", {}, "chkFixed(0)", "space",
        {"Food 4, Shields 0, Trade 0"}, 2);
    row("Check All", "Grassland", {}, "cmdCheckAll", "space", {"Food 4, Shields 0, Trade 1"}, 11);
    row("Check All by its access key", "Grassland", {}, "cmdCheckAll", "alt+c",
        {"Food 4, Shields 0, Trade 1"}, 11);
    row("Clear All", "Grassland", {"chkIMR(0)", "chkIMR(2)"}, "cmdClearAll", "space",
        {"Food 2, Shields 0, Trade 0"}, 2);
    // Figures that stay as they were are not spoken again, whether nothing
    // was recalculated or the result came out the same.
    row("Clear All with nothing ticked", "Grassland", {}, "cmdClearAll", "space", {}, 0);
    row("Superhwy on no Trade", "Desert", {}, "chkFixed(2)", "space", {}, 1);
    row("Harbor away from the ocean", "Desert", {}, "chkFixed(3)", "click", {}, 1);
    row("the chosen government again", "Ocean", {}, "optGov(1)", "space", {}, 0);
    // The figures shown at the start count as spoken.
    row("Harbor with nothing chosen", "", {}, "chkFixed(3)", "space", {}, 1);
}

void tst_spokenresults::eachActionSpeaksItsFinalFiguresOnce()
{
    QFETCH(QString, terrain);
    QFETCH(QStringList, ticked);
    QFETCH(QString, control);
    QFETCH(QString, how);
    QFETCH(QStringList, spoken);
    QFETCH(int, calculations);
    Window win;
    QVERIFY(win.open());
    if (!terrain.isEmpty()) win.chooseTerrain(terrain);
    for (const QString &box : ticked) {
        if (box == QLatin1String("special"))
            win.w->lstSpecials->setCurrentRow(0);
        else
            qobject_cast<QCheckBox *>(win.control(box))->setChecked(true);
    }
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    QWidget *target = win.control(control);
    QVERIFY(target);
    QSignalSpy calculated(win.w.get(), &frmMain::outputCalculated);

    perform(win, target, how);
    // Not in the middle of the action: a screen reader first says what the
    // control did ("checked").
    QVERIFY(win.platform.announcements.empty());
    QVERIFY(win.settle());

    QCOMPARE(calculated.size(), calculations);
    QCOMPARE(win.spoken(), spoken);
    if (!spoken.isEmpty()) QCOMPARE(win.platform.announcements[0].window, win.w.get());
    // What is spoken is what is shown.
    if (!spoken.isEmpty()) QCOMPARE(spoken.last(), win.shown());
    // Nothing more comes later.
    QVERIFY(win.settle());
    QCOMPARE(win.spoken(), spoken);
}

void tst_spokenresults::changesMadeByTheProgramAreNotSpoken()
{
    Window win;
    QVERIFY(win.open());
    QVERIFY(win.settle());
    QVERIFY(win.platform.announcements.empty()); // loading speaks nothing
    // Boxes set by the program recalculate, silently.
    QSignalSpy calculated(win.w.get(), &frmMain::outputCalculated);
    win.w->chkRiver->setChecked(true);
    QVERIFY(win.settle());
    QCOMPARE(calculated.size(), 1);
    QCOMPARE(win.w->lblTerrainFST[2]->text(), QStringLiteral("2"));
    QVERIFY(win.platform.announcements.empty());
    // The user's next action is measured against what the program left:
    // Harbor changes nothing there, so nothing is spoken.
    perform(win, win.w->chkFixed[3], QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(calculated.size(), 2);
    QCOMPARE(win.spoken(), QStringList{});
    perform(win, win.w->chkRiver, QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(win.spoken(), QStringList{"Food 0, Shields 0, Trade 0"});
    // Input that reaches an object of the window other than a widget (no
    // key or click of the user's does) makes nothing the user's.
    QObject *helper = new QObject(win.w.get());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(helper, &press);
    win.w->chkRiver->setChecked(true);
    QVERIFY(win.settle());
    QCOMPARE(win.spoken(), QStringList{"Food 0, Shields 0, Trade 0"});
}

void tst_spokenresults::anOverflowIsLeftToItsMessageBox()
{
    Window win;
    writeTileFiles(win.platform, terrain(QStringLiteral("Flood"), {0, 0, 32767}));
    QVERIFY(win.open());
    win.chooseTerrain(QStringLiteral("Flood"));
    win.w->chkPolluted->setChecked(true); // halves Trade
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    const QString halved = win.shown();

    // River overflows Trade before Polluted halves it: the failed calculation
    // shows the terrain's own yields and an error box, which the screen
    // reader speaks by itself.
    perform(win, win.w->chkRiver, QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(win.platform.messages.size(), size_t(1));
    QVERIFY(win.shown() != halved);
    QVERIFY(win.platform.announcements.empty());
    // The next action is spoken as usual.
    perform(win, win.w->chkRiver, QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(win.platform.messages.size(), size_t(1));
    QCOMPARE(win.spoken(), QStringList{halved});
}

void tst_spokenresults::aBoxOpenDuringACascadeSpeaksAlone()
{
    // Check All on a Food of 21846 with River: the calculations that see Farm
    // overflow, and show the terrain's own yields, without River's Trade,
    // while their error box is open. Each box is modal and runs its own event
    // loop while the cascade waits, as a real message box does.
    Window win;
    writeTileFiles(win.platform, terrain(QStringLiteral("Grassland"), {21846, 0, 0}));
    QVERIFY(win.open());
    win.chooseTerrain(QStringLiteral("Grassland"));
    win.w->chkRiver->setChecked(true);
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    int boxes = 0;
    win.platform.onMessage = [&](const FakePlatform::Message &) {
        QDialog box(win.w.get());
        box.setModal(true);
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
        ++boxes;
    };

    perform(win, win.w->cmdCheckAll, QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(boxes, 7);
    QCOMPARE(win.spoken(), QStringList{});
}

void tst_spokenresults::aPickFromTheOpenListIsSpoken_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Return") << false;
    QTest::newRow("a click") << true;
}

void tst_spokenresults::aPickFromTheOpenListIsSpoken()
{
    // Desert (0/1/0) chosen, then Glacier (0/0/0) picked from the open list.
    QFETCH(bool, byClick);
    Window win;
    QVERIFY(win.open());
    win.chooseTerrain(QStringLiteral("Desert"));
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    QComboBox *combo = win.w->cboTerrain;
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const int glacier = combo->findText(QStringLiteral("Glacier"), Qt::MatchStartsWith);
    QSignalSpy calculated(win.w.get(), &frmMain::outputCalculated);
    if (byClick) {
        const QRect item = list->visualRect(list->model()->index(glacier, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    } else {
        // Through the popup's window, as the window system delivers keys: the
        // list takes Return before it is pressed, as a shortcut override.
        QWindow *popup = list->window()->windowHandle();
        for (int row = combo->currentIndex(); row < glacier; ++row)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(win.settle());
    QCOMPARE(combo->currentIndex(), glacier);
    QCOMPARE(calculated.size(), 1);
    QCOMPARE(win.shown(), QStringLiteral("Food 0, Shields 0, Trade 0"));
    QTRY_COMPARE(win.spoken(), QStringList{win.shown()});
}

void tst_spokenresults::anAssistiveRequestIsAnsweredAtOnceAndSpokenOnce_data()
{
    QTest::addColumn<QString>("terrain");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("calculations");
    const auto row = [](const char *tag, const char *terrain, const char *control,
                        const char *request, const char *spoken, int calculations) {
        QTest::newRow(tag) << QString(terrain) << QString(control) << QString(request)
                           << QString(spoken) << calculations;
    };
    // Grassland is 2/0/0, Ocean 1/0/2.
    row("River toggled", "Grassland", "chkRiver", "toggle", "Food 2, Shields 0, Trade 2", 1);
    row("Polluted toggled", "Grassland", "chkPolluted", "toggle", "Food 1, Shields 0, Trade 0", 1);
    row("Farm toggled, Irrigation with it", "Grassland", "chkFixed(0)", "toggle",
        "Food 4, Shields 0, Trade 0", 2);
    row("a government chosen", "Ocean", "optGov(0)", "toggle", "Food 1, Shields 0, Trade 3", 1);
    row("a special selected", "Grassland", "lstSpecials", "select", "Food 2, Shields 1, Trade 0",
        1);
    // Press on a button clicks it a moment later, from a timer.
    row("Check All pressed", "Grassland", "cmdCheckAll", "press", "Food 4, Shields 0, Trade 1", 11);
}

void tst_spokenresults::anAssistiveRequestIsAnsweredAtOnceAndSpokenOnce()
{
    QFETCH(QString, terrain);
    QFETCH(QString, control);
    QFETCH(QString, request);
    QFETCH(QString, spoken);
    QFETCH(int, calculations);
    Window win;
    QVERIFY(win.open());
    win.chooseTerrain(terrain);
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    QWidget *target = win.control(control);
    QVERIFY(target);
    QSignalSpy calculated(win.w.get(), &frmMain::outputCalculated);
    AccessibilityBridge bridge;

    const int inCall = bridge.call(win.w.get(), [&] {
        if (request == QLatin1String("toggle"))
            qobject_cast<QAbstractButton *>(target)->toggle();
        else if (request == QLatin1String("press"))
            qobject_cast<QAbstractButton *>(target)->animateClick();
        else
            qobject_cast<QListWidget *>(target)->setCurrentRow(0);
    });
    // Answered before anything was calculated, as a key press returns.
    QCOMPARE(inCall, 0);
    QTRY_COMPARE(win.spoken(), QStringList{spoken});
    QCOMPARE(calculated.size(), calculations);
    QCOMPARE(spoken, win.shown());
    QVERIFY(win.settle());
    QCOMPARE(win.spoken(), QStringList{spoken});
}

void tst_spokenresults::anOverflowingRequestAnswersBeforeItsBox()
{
    Window win;
    writeTileFiles(win.platform, terrain(QStringLiteral("Flood"), {0, 0, 32767}));
    QVERIFY(win.open());
    win.chooseTerrain(QStringLiteral("Flood"));
    QVERIFY(win.settle());
    win.platform.announcements.clear();
    AccessibilityBridge bridge;
    QCOMPARE(bridge.call(win.w.get(), [&] { win.w->chkRiver->toggle(); }), 0);
    QCOMPARE(win.platform.messages.size(), size_t(0));
    QVERIFY(QTest::qWaitFor([&] { return win.platform.messages.size() == 1; }));
    QVERIFY(win.settle());
    // The box speaks for itself.
    QCOMPARE(win.spoken(), QStringList{});
}

void tst_spokenresults::aRequestUnderTheLastOverflowBoxWaitsForTheCascade()
{
    // Mining overflows Shields. With Irrigation ticked, Mining unticks it: two
    // recalculations, two boxes. Under the second, Irrigation is asked for.
    Window win;
    writeTileFiles(win.platform, terrain(QStringLiteral("Forest"), {1, 2, 1, 1, 32767, 1}));
    QVERIFY(win.open());
    win.chooseTerrain(QStringLiteral("Forest"));
    perform(win, win.w->chkIMR[0], QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(win.shown(), QStringLiteral("Food 2, Shields 2, Trade 1"));
    win.platform.announcements.clear();
    AccessibilityBridge bridge;
    int boxes = 0, inCall = -1;
    QStringList boxesUnderTheBox;
    win.platform.onMessage = [&](const FakePlatform::Message &) {
        QDialog box(win.w.get());
        box.setModal(true);
        if (++boxes == 2)
            QTimer::singleShot(0, &box, [&] {
                inCall = bridge.call(win.w.get(), [&] { win.w->chkIMR[0]->toggle(); });
                box.accept();
            });
        else
            QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
    };

    perform(win, win.w->chkIMR[1], QStringLiteral("space"));
    QVERIFY(win.settle());
    QCOMPARE(boxes, 2);
    QCOMPARE(inCall, 0);
    // The cascade ended with Mining alone; then Irrigation was applied, as a
    // click on it is: the boxes and the figures agree.
    QTRY_VERIFY(win.w->chkIMR[0]->isChecked());
    QVERIFY(!win.w->chkIMR[1]->isChecked());
    QCOMPARE(win.shown(), QStringLiteral("Food 2, Shields 2, Trade 1"));
    QTRY_COMPARE(win.spoken(), QStringList{win.shown()});
    QVERIFY(win.settle());
    QCOMPARE(win.spoken(), QStringList{win.shown()});
}

QTEST_MAIN(tst_spokenresults)
#include "tst_spokenresults.moc"
