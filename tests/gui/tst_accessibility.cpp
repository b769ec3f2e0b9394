#include "app/frmmain.h"
#include "tests/support/fakeplatform.h"
#include "widgets/altkeymenubar.h"
#include "widgets/appearance.h"
#include "widgets/shownwindowsonly.h"

#include <memory>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWhatsThis>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// Stops the whole test program when an object has no interface, so callers use the result without
// testing it. Qt keeps the interfaces in its own cache, and they must not be deleted here.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString name(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// Runs an action the way a screen reader does, through the action interface.
bool doAction(QWidget *control, const QString &action)
{
    QAccessibleActionInterface *actions = accessible(control)->actionInterface();
    // False when the control offers no actions or not this one, so a test fails on an action that
    // is not announced instead of quietly doing nothing.
    if (!actions || !actions->actionNames().contains(action)) return false;
    actions->doAction(action);
    return true;
}

// Accessible names in array order, which is food, shields, trade.
QStringList figureNames(const frmMain &w)
{
    QStringList out;
    for (QLabel *figure : w.lblTerrainFST)
        out << name(figure);
    return out;
}

// The order follows the two arrays and not the order of ticking: Irrigation, Mining, Road, then
// Farm, Railroad, Superhwy, Harbor, Offshore Platform. Polluted and River belong to neither array
// and are left out.
QStringList checkedBoxes(const frmMain &w)
{
    QStringList out;
    for (QCheckBox *box : w.chkIMR)
        if (box->isChecked()) out << box->text();
    for (QCheckBox *box : w.chkFixed)
        if (box->isChecked()) out << box->text();
    return out;
}

// A loaded main window with the shipped data, shown and active.
struct Window {
    FakePlatform platform;
    std::unique_ptr<frmMain> w;
    Window()
    {
        platform.copyShippedFiles();
        w = std::make_unique<frmMain>(platform);
        if (!w->Form_Load()) qFatal("load failed");
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) qFatal("window not active");
    }
    // Picks a terrain by name from the keyboard, as a user without a mouse does.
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

// Holds back the keys typed into a window, as a screen reader's bridge does
// until the reader has seen each, and delivers copies when told.
class HeldKeys : public QObject {
public:
    HeldKeys() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (!event->spontaneous() || !target->isWindowType()) return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        m_held.append({target, new QKeyEvent(key->type(), key->key(), key->modifiers())});
        return true;
    }
    // Delivers the first `count` keys still held.
    void deliver(qsizetype count)
    {
        for (; count > 0 && !m_held.isEmpty(); --count) {
            const auto [target, key] = m_held.takeFirst();
            QCoreApplication::postEvent(target, key);
        }
        QCoreApplication::processEvents();
    }
    void deliverAll() { deliver(m_held.size()); }

private:
    QList<std::pair<QObject *, QKeyEvent *>> m_held;
};

} // namespace

class tst_accessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsExposeRoleNameAndState_data();
    void controlsExposeRoleNameAndState();
    void accessKeysAreAnnounced_data();
    void accessKeysAreAnnounced();
    void figuresAreNamedByHeadingAndValue_data();
    void figuresAreNamedByHeadingAndValue();
    void toggleActionRunsTheClickHandling();
    void namesAreReadWithoutTheirPadding();
    void pressActionRunsTheButtons();
    void buttonAccessKeys_data();
    void buttonAccessKeys();
    void menuAccessKeys_data();
    void menuAccessKeys();
    void everyStopWorksFromTheKeyboard_data();
    void everyStopWorksFromTheKeyboard();
    void nothingIsHeardOfAWindowBeforeItShows();
    void altKeysHeldBackByAScreenReader_data();
    void altKeysHeldBackByAScreenReader();
};

void tst_accessibility::initTestCase()
{
    applyAppearance(*qApp);
}

// The expected state is that of a window just loaded: no box ticked, optGov(1) chosen and the
// figures at zero. Figures are expected to read as heading and value together, such as "Food 0",
// while the heading Label9 is just "Food".
void tst_accessibility::controlsExposeRoleNameAndState_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    const auto row = [](const char *control, QAccessible::Role role, const char *name,
                        bool checkable, bool checked) {
        QTest::newRow(control) << int(role) << QString(name) << checkable << checked;
    };
    row("chkPolluted", QAccessible::CheckBox, "Polluted", true, false);
    row("chkRiver", QAccessible::CheckBox, "River", true, false);
    row("chkIMR(0)", QAccessible::CheckBox, "Irrigation", true, false);
    row("chkFixed(4)", QAccessible::CheckBox, "Offshore Platform", true, false);
    row("optGov(1)", QAccessible::RadioButton, "Communism, Fundamentalism, Monarchy", true, true);
    row("optGov(0)", QAccessible::RadioButton, "Democracy, Republic", true, false);
    row("optGov(2)", QAccessible::RadioButton, "Despotism, (Anarchy)", true, false);
    row("cmdCheckAll", QAccessible::Button, "Check All", false, false);
    row("cmdClearAll", QAccessible::Button, "Clear All", false, false);
    row("Label9", QAccessible::StaticText, "Food", false, false);
    row("lblTerrainFST(0)", QAccessible::StaticText, "Food 0", false, false);
    row("lblTerrainFST(1)", QAccessible::StaticText, "Shields 0", false, false);
    row("lblTerrainFST(2)", QAccessible::StaticText, "Trade 0", false, false);
}

void tst_accessibility::controlsExposeRoleNameAndState()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    Window win;
    auto *control = win.w->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    QAccessibleInterface *iface = accessible(control);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The state members are bit-fields, so they are converted to bool before the comparison.
    QCOMPARE(bool(iface->state().checkable), checkable);
    QCOMPARE(bool(iface->state().checked), checked);
    // Whatever can take the focus says so; labels and figures do not.
    QCOMPARE(bool(iface->state().focusable), control->focusPolicy() != Qt::NoFocus);
}

// The action column names the one that must be offered: press for buttons, show menu for menu
// titles.
void tst_accessibility::accessKeysAreAnnounced_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    QTest::newRow("cmdCheckAll") << QAccessibleActionInterface::pressAction() << "Alt+C";
    QTest::newRow("cmdClearAll") << QAccessibleActionInterface::pressAction() << "Alt+E";
    QTest::newRow("mnuFile") << QAccessibleActionInterface::showMenuAction() << "Alt+F";
    QTest::newRow("mnuWindow") << QAccessibleActionInterface::showMenuAction() << "Alt+W";
    QTest::newRow("mnuHelp") << QAccessibleActionInterface::showMenuAction() << "Alt+H";
}

void tst_accessibility::accessKeysAreAnnounced()
{
    QFETCH(QString, action);
    QFETCH(QString, keys);
    Window win;
    // The row name is tried as a button first. If no button has it, the row is about a menu.
    QObject *target = win.w->findChild<QPushButton *>(QTest::currentDataTag());
    if (!target) {
        // Menu titles are the menus' actions in the menu bar.
        auto *menu = win.w->findChild<QMenu *>(QTest::currentDataTag());
        QVERIFY(menu);
        QAccessibleInterface *bar = accessible(win.w->menuBar());
        // The bar's entries have no object name of their own here, so they are matched by what is
        // read out, which is the menu's title without its & marks. The object behind the matching
        // entry is then asked for its actions.
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->text(QAccessible::Name) == menu->title().remove('&'))
                target = bar->child(i)->object();
        QVERIFY(target);
    }
    QAccessibleActionInterface *actions = accessible(target)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(action));
    // Buttons give the key with their action; menu titles as their accelerator.
    QStringList announced = {accessible(target)->text(QAccessible::Accelerator)};
    // Both places are collected in one list, so one check serves buttons and menu titles alike,
    // and the failure text shows what was announced.
    for (const QString &name : actions->actionNames())
        announced << actions->keyBindingsForAction(name);
    QVERIFY2(announced.contains(keys), qPrintable(announced.join(", ")));
}

// The toggle column lists controls to operate in that order. A null terrain leaves none chosen,
// yet River still gives 2 trade.
void tst_accessibility::figuresAreNamedByHeadingAndValue_data()
{
    QTest::addColumn<QString>("terrain");
    QTest::addColumn<QStringList>("toggle");
    QTest::addColumn<QStringList>("figures");
    QTest::newRow("no terrain, River")
        << QString() << QStringList{"chkRiver"} << QStringList{"Food 0", "Shields 0", "Trade 2"};
    QTest::newRow("Desert") << "Desert" << QStringList{}
                            << QStringList{"Food 0", "Shields 1", "Trade 0"};
    QTest::newRow("Desert, River")
        << "Desert" << QStringList{"chkRiver"} << QStringList{"Food 0", "Shields 1", "Trade 2"};
    // Irrigation adds 1 to Grassland's 2; the farm makes 4.5 of 3, rounded to 4.
    QTest::newRow("Grassland, Farm") << "Grassland" << QStringList{"chkFixed(0)"}
                                     << QStringList{"Food 4", "Shields 0", "Trade 0"};
    // Under the government set at load, mined Hills give 3 shields, as the chkIMR(1) row of the
    // keyboard test shows. Despotism brings that down to 2.
    QTest::newRow("Hills, Mining, Despotism") << "Hills" << QStringList{"chkIMR(1)", "optGov(2)"}
                                              << QStringList{"Food 1", "Shields 2", "Trade 0"};
}

void tst_accessibility::figuresAreNamedByHeadingAndValue()
{
    QFETCH(QString, terrain);
    QFETCH(QStringList, toggle);
    QFETCH(QStringList, figures);
    Window win;
    if (!terrain.isEmpty()) win.chooseTerrain(terrain);
    // Uses the accessible action and not setChecked(), so the figures come from the same path a
    // screen reader's user would take.
    for (const QString &control : toggle)
        QVERIFY(doAction(win.w->findChild<QWidget *>(control),
                         QAccessibleActionInterface::toggleAction()));
    QCOMPARE(figureNames(*win.w), figures);
    // What is read out is what is shown.
    static const QStringList headings = {"Food", "Shields", "Trade"};
    // Ties the spoken name to the visible label. A name left behind by an earlier calculation
    // would differ from the text on screen.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(figures[k], headings[k] + ' ' + win.w->lblTerrainFST[k]->text());
}

// The names of the entries of a list, as a screen reader reads them.
QStringList entryNames(QAccessibleInterface *list)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->role() == QAccessible::ListItem)
            names << list->child(i)->text(QAccessible::Name);
    return names;
}

void tst_accessibility::namesAreReadWithoutTheirPadding()
{
    Window win;
    QComboBox *combo = win.w->cboTerrain;
    QAccessibleInterface *type = accessible(combo);
    // Nothing chosen yet: the list is read by its label.
    QCOMPARE(type->text(QAccessible::Name), QStringLiteral("Type"));
    win.chooseTerrain(QStringLiteral("Desert"));
    // Shown as the record holds it, read without the padding.
    QCOMPARE(combo->currentText(), QStringLiteral("Desert    "));
    QCOMPARE(type->text(QAccessible::Name), QStringLiteral("Desert"));
    QCOMPARE(type->text(QAccessible::Value), QStringLiteral("Desert"));
    QCOMPARE(int(type->role()), int(QAccessible::ComboBox));
    QVERIFY(type->state().expandable);
    QCOMPARE(type->childCount(), 1);
    QCOMPARE(entryNames(type->child(0)),
             (QStringList{"Desert", "Forest", "Glacier", "Grassland", "Hills", "Jungle",
                          "Mountains", "Ocean", "Plains", "Swamp", "Tundra"}));
    QCOMPARE(win.w->lstSpecials->item(0)->text(), QStringLiteral("Oasis     "));
    QCOMPARE(entryNames(accessible(win.w->lstSpecials)), (QStringList{"Oasis", "Oil"}));
    // The list opens and closes through its action, as the toolkit's own does.
    QVERIFY(doAction(combo, QAccessibleActionInterface::showMenuAction()));
    QTRY_VERIFY(type->state().expanded);
    QVERIFY(doAction(combo, QAccessibleActionInterface::showMenuAction()));
    QTRY_VERIFY(!combo->view()->isVisible());
}

void tst_accessibility::toggleActionRunsTheClickHandling()
{
    Window win;
    int runs = 0;
    // Counts calculations from here on, so those made during the load are not included.
    connect(win.w.get(), &frmMain::outputCalculated, [&runs] { ++runs; });
    // A farm needs irrigation: the rules run as on a click, then the figures.
    QVERIFY(doAction(win.w->chkFixed[0], QAccessibleActionInterface::toggleAction()));
    QCOMPARE(checkedBoxes(*win.w), (QStringList{"Irrigation", "Farm"}));
    QCOMPARE(runs, 2); // Farm's click handling, and nested in it Irrigation's
    QVERIFY(accessible(win.w->chkIMR[0])->state().checked);
    // Options are chosen the same way, and only one stays chosen.
    QVERIFY(doAction(win.w->optGov[0], QAccessibleActionInterface::toggleAction()));
    QVERIFY(win.w->optGov[0]->isChecked());
    // optGov(1) was the one chosen at load, so its cleared state proves that choosing another
    // option released it.
    QVERIFY(!accessible(win.w->optGov[1])->state().checked);
}

// Check All ticks seven boxes and leaves Mining out. Clear All must then empty the list again.
void tst_accessibility::pressActionRunsTheButtons()
{
    Window win;
    QVERIFY(doAction(win.w->cmdCheckAll, QAccessibleActionInterface::pressAction()));
    // Press animates the click: the handler comes a moment later.
    QTRY_COMPARE(checkedBoxes(*win.w), (QStringList{"Irrigation", "Road", "Farm", "Railroad",
                                                    "Superhwy", "Harbor", "Offshore Platform"}));
    QVERIFY(doAction(win.w->cmdClearAll, QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE(checkedBoxes(*win.w), QStringList{});
}

// Both keys belong to the buttons: C in Check All and E in Clear All. The second row ticks two
// boxes beforehand so that there is something to clear.
void tst_accessibility::buttonAccessKeys_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("after");
    const QStringList all = {"Irrigation",       "Road", "Farm", "Railroad", "Superhwy", "Harbor",
                             "Offshore Platform"};
    QTest::newRow("Alt+C checks all") << QStringList{} << int(Qt::Key_C) << all;
    QTest::newRow("Alt+E clears all")
        << QStringList{"chkIMR(1)", "chkFixed(3)"} << int(Qt::Key_E) << QStringList{};
}

void tst_accessibility::buttonAccessKeys()
{
    QFETCH(QStringList, before);
    QFETCH(int, key);
    QFETCH(QStringList, after);
    Window win;
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    for (const QString &box : before)
        win.w->findChild<QCheckBox *>(box)->setChecked(true);
    // From wherever the focus is: the key is the window's.
    win.w->chkRiver->setFocus();
    // Sent to the window and not to the button, so it has to be found as a shortcut while chkRiver
    // has the focus.
    QTest::keyClick(win.w.get(), Qt::Key(key), Qt::AltModifier);
    // An access key animates the button's click: the handler comes a moment later.
    QTRY_COMPARE(checkedBoxes(*win.w), after);
    // Checked after the wait above: once the button's handling has run, the focus is on the
    // terrain list and no longer on chkRiver.
    QCOMPARE(QApplication::focusWidget(), win.w->cboTerrain);
}

// The effect is either an event as the fake platform records it or one of two words, "minimised"
// and "what's this", which the test adds itself for effects that show in the window or in Qt.
void tst_accessibility::menuAccessKeys_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("effect");
    QTest::newRow("File > Exit") << "mnuFile" << int(Qt::Key_F) << int(Qt::Key_X) << "end:0";
    QTest::newRow("Window > Minimize")
        << "mnuWindow" << int(Qt::Key_W) << int(Qt::Key_M) << "minimised";
    QTest::newRow("Window > Always on Top")
        << "mnuWindow" << int(Qt::Key_W) << int(Qt::Key_T) << "stayOnTop:off";
    QTest::newRow("Help > What's This?")
        << "mnuHelp" << int(Qt::Key_H) << int(Qt::Key_W) << "what's this";
    QTest::newRow("Help > Using Online Help")
        << "mnuHelp" << int(Qt::Key_H) << int(Qt::Key_U) << "message:Using Online Help";
    QTest::newRow("Help > Feedback and Support")
        << "mnuHelp" << int(Qt::Key_H) << int(Qt::Key_F) << "message:Feedback and Support";
}

void tst_accessibility::menuAccessKeys()
{
    QFETCH(QString, menu);
    QFETCH(int, menuKey);
    QFETCH(int, itemKey);
    QFETCH(QString, effect);
    Window win;
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    // Forgets what the load recorded, so that only the menu item's own effect remains.
    win.platform.events.clear();
    auto *popup = win.w->findChild<QMenu *>(menu);
    QTest::keyClick(win.w.get(), Qt::Key(menuKey), Qt::AltModifier);
    QTRY_VERIFY(popup->isVisible());
    // With the menu open the item's letter works without Alt, and it goes to the popup because
    // that is what takes the keys now.
    QTest::keyClick(popup, Qt::Key(itemKey));
    // Waits until the menu has closed before looking for the effect.
    QTRY_VERIFY(!popup->isVisible());
    QStringList seen = win.platform.events;
    if (win.w->isMinimized()) seen << QStringLiteral("minimised");
    if (QWhatsThis::inWhatsThisMode()) {
        seen << QStringLiteral("what's this");
        // This mode belongs to the whole application and would otherwise still be on in the next
        // row.
        QWhatsThis::leaveWhatsThisMode();
    }
    // The whole list is compared, so an item that did its work twice or caused something else
    // besides would fail.
    QCOMPARE(seen, QStringList{effect});
}

void tst_accessibility::everyStopWorksFromTheKeyboard_data()
{
    QTest::addColumn<QString>("terrain");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    // Each stop of the tab order, the key that operates it, and the window
    // afterwards: terrain | special | ticked boxes | government | figures.
    const auto row = [](const char *stop, const char *terrain, QStringList ticked, Qt::Key key,
                        const char *after) {
        QTest::newRow(stop) << QString(terrain) << ticked << int(key) << QString(after);
    };
    const auto space = Qt::Key_Space;
    row("cboTerrain", "", {}, Qt::Key_Down,
        "Desert | - | - | Communism | Food 0, Shields 1, Trade 0");
    // The list's first entry already has the focus frame: Down moves on to the second.
    row("lstSpecials", "Desert", {}, Qt::Key_Down,
        "Desert | Oil | - | Communism | Food 0, Shields 4, Trade 0");
    // Unpolluted Grassland gives 2 food, as the cmdClearAll row shows; pollution halves it to 1.
    row("chkPolluted", "Grassland", {}, space,
        "Grassland | - | Polluted | Communism | Food 1, Shields 0, Trade 0");
    row("chkIMR(0)", "Grassland", {}, space,
        "Grassland | - | Irrigation | Communism | Food 3, Shields 0, Trade 0");
    // Ticking Farm brings Irrigation with it, which is why two boxes appear after a single key
    // press.
    row("chkFixed(0)", "Grassland", {}, space,
        "Grassland | - | Irrigation Farm | Communism | Food 4, Shields 0, Trade 0");
    row("chkIMR(1)", "Hills", {}, space,
        "Hills | - | Mining | Communism | Food 1, Shields 3, Trade 0");
    row("chkFixed(1)", "Grassland", {}, space,
        "Grassland | - | Road Railroad | Communism | Food 2, Shields 0, Trade 1");
    row("chkIMR(2)", "Grassland", {}, space,
        "Grassland | - | Road | Communism | Food 2, Shields 0, Trade 1");
    row("chkFixed(2)", "Ocean", {}, space,
        "Ocean | - | Superhwy | Communism | Food 1, Shields 0, Trade 3");
    // The boxes in the third column are ticked before the stop gets the focus, so that Clear All
    // has something to undo.
    row("cmdClearAll", "Grassland", {"chkIMR(0)", "chkIMR(2)"}, space,
        "Grassland | - | - | Communism | Food 2, Shields 0, Trade 0");
    row("cmdCheckAll", "Grassland", {}, space,
        "Grassland | - | Irrigation Road Farm Railroad Superhwy Harbor Offshore Platform | "
        "Communism | Food 4, Shields 0, Trade 1");
    // Starting from Communism, Down chooses Democracy, which is optGov(0), and Ocean's trade rises
    // from 2 to 3.
    row("optGov(1)", "Ocean", {}, Qt::Key_Down,
        "Ocean | - | - | Democracy | Food 1, Shields 0, Trade 3");
    row("chkFixed(3)", "Ocean", {}, space,
        "Ocean | - | Harbor | Communism | Food 2, Shields 0, Trade 2");
    row("chkFixed(4)", "Ocean", {}, space,
        "Ocean | - | Offshore Platform | Communism | Food 1, Shields 1, Trade 2");
    row("chkRiver", "Desert", {}, space,
        "Desert | - | River | Communism | Food 0, Shields 1, Trade 2");
}

// Writes the window's state in the five-part form of the table's last column, so one comparison
// also catches side effects on controls that the key should not have touched.
static QString describe(const frmMain &w)
{
    // A dash keeps an empty part visible, so the parts stay in place in the text.
    const auto orNone = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    const QString terrain =
        w.cboTerrain->currentIndex() < 0 ? QString() : w.cboTerrain->currentText();
    QString special;
    for (QListWidgetItem *item : w.lstSpecials->selectedItems())
        special = item->text();
    QStringList boxes;
    // Polluted and River come first, then the boxes in the order checkedBoxes() gives them.
    for (QCheckBox *box : {w.chkPolluted, w.chkRiver})
        if (box->isChecked()) boxes << box->text();
    boxes << checkedBoxes(w);
    // Only the part before the first comma is kept: "Communism, Fundamentalism, Monarchy" becomes
    // "Communism".
    QString government;
    for (QRadioButton *option : w.optGov)
        if (option->isChecked()) government = option->text().section(',', 0, 0);
    return QStringList{orNone(terrain.trimmed()), orNone(special.trimmed()),
                       orNone(boxes.join(' ')), government,
                       figureNames(w).join(QStringLiteral(", "))}
        .join(QStringLiteral(" | "));
}

void tst_accessibility::everyStopWorksFromTheKeyboard()
{
    QFETCH(QString, terrain);
    QFETCH(QStringList, ticked);
    QFETCH(int, key);
    QFETCH(QString, after);
    Window win;
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    // The terrain is chosen first, then the boxes are ticked, and only then does the stop under
    // test get the focus, because choosing a terrain moves the focus to the list.
    if (!terrain.isEmpty()) win.chooseTerrain(terrain);
    for (const QString &box : ticked)
        win.w->findChild<QCheckBox *>(box)->setChecked(true);
    auto *control = win.w->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    control->setFocus();
    // Confirms that the control accepts the focus at all before the key is sent; a disabled or
    // skipped control fails here.
    QCOMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(describe(*win.w), after);
}

void tst_accessibility::nothingIsHeardOfAWindowBeforeItShows()
{
    FakePlatform platform;
    platform.copyShippedFiles();
    frmMain w(platform);
    QVERIFY(w.Form_Load());
    QWidget *controls[] = {&w, w.Frame3, w.Label1, w.cboTerrain, w.chkPolluted, w.chkRiver};
    const auto heard = [&](QAccessible::Event type) {
        QStringList out;
        for (QWidget *control : controls) {
            QAccessibleEvent event(control, type);
            if (reachesScreenReader(event)) out << control->objectName();
        }
        return out;
    };
    // Built, named and loaded, not yet shown (its frame may be asked for
    // meanwhile): nothing of it reaches a screen reader.
    QCOMPARE(heard(QAccessible::NameChanged), QStringList());
    QCOMPARE(heard(QAccessible::ObjectShow), QStringList());
    QStringList all;
    for (QWidget *control : controls)
        all << control->objectName();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(heard(QAccessible::NameChanged), all);
    // Hidden again, it is still heard: that it hides, and what changes.
    w.hide();
    QCOMPARE(heard(QAccessible::ObjectHide), all);
    QCOMPARE(heard(QAccessible::NameChanged), all);
    // An object that is no control is heard as always.
    QAccessibleEvent appEvent(qApp, QAccessible::NameChanged);
    QVERIFY(reachesScreenReader(appEvent));
}

void tst_accessibility::altKeysHeldBackByAScreenReader_data()
{
    QTest::addColumn<bool>("alone");
    QTest::addColumn<int>("deliveredBeforeAltUp");
    // Alt+Down as typed: Alt down, Down down, Alt up, Down up. The reader's
    // answer about Alt comes before, between or after the real keys.
    QTest::newRow("Alt+Down, Alt delivered at once") << false << 1;
    QTest::newRow("Alt+Down, nothing delivered yet") << false << 0;
    QTest::newRow("Alt+Down, both delivered") << false << 2;
    // Alt alone, down and up, still takes the keyboard to the menu bar.
    QTest::newRow("Alt alone, delivered late") << true << 0;
    QTest::newRow("Alt alone, delivered at once") << true << 1;
}

void tst_accessibility::altKeysHeldBackByAScreenReader()
{
    QFETCH(bool, alone);
    QFETCH(int, deliveredBeforeAltUp);
    keepAltToRealKeys();
    Window win;
    QWindow *window = win.w->windowHandle();
    QComboBox *type = win.w->cboTerrain;
    type->setFocus();
    HeldKeys reader;
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    if (!alone) QTest::keyPress(window, Qt::Key_Down, Qt::AltModifier);
    reader.deliver(deliveredBeforeAltUp);
    QTest::keyRelease(window, Qt::Key_Alt);
    if (!alone) QTest::keyRelease(window, Qt::Key_Down);
    reader.deliverAll();
    QMenuBar *bar = win.w->menuBar();
    if (alone) {
        QVERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->text(), QStringLiteral("&File"));
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(bar, Qt::Key_Escape);
    } else {
        QTRY_VERIFY(type->view()->isVisible());
        QVERIFY(!bar->activeAction());
        type->hidePopup();
    }
}

// Supplies main() and the QApplication that the windows need. The moc output is included below
// because the test class is defined in this source file.
QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
