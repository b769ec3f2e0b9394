/*
 * Drives the tile output window with simulated mouse and keyboard input and checks the three
 * figures it shows, the number of recalculations and the errors it reports. A test first fills a
 * FakePlatform with the shipped files or with records built in code, then constructs frmMain on it
 * and opens the window, because loading reads those files. Tests that count recalculations attach
 * a spy to outputCalculated after that, so earlier ones stay out of the count. The helpers turn
 * names of terrains, specials and controls into clicks, and the data functions supply rows of
 * input with the figures expected from them.
 */
#include "app/frmmain.h"
#include "data/records.h"
#include "tests/support/fakeplatform.h"
#include "widgets/appearance.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// Loads, shows and activates the window, and returns false at the first step that fails, so
// callers wrap it in QVERIFY. Activation matters to the keyboard tests: hasFocus() is true only
// for a widget in the active window.
bool openWindow(frmMain &w)
{
    if (!w.Form_Load()) return false;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Joins the labels in the order Food, Shields, Trade, so "4, 0, 5" means Food 4, Shields 0 and
// Trade 5. Expected values in the data tables use this exact form, including the space after each
// comma.
QString figures(const frmMain &w)
{
    return QStringList{w.lblTerrainFST[0]->text(), w.lblTerrainFST[1]->text(),
                       w.lblTerrainFST[2]->text()}
        .join(QStringLiteral(", "));
}

// Returns the entries in display order and with their padding, so callers that compare with plain
// names must trim them first.
QStringList specialEntries(const frmMain &w)
{
    QStringList texts;
    for (int i = 0; i < w.lstSpecials->count(); ++i)
        texts << w.lstSpecials->item(i)->text();
    return texts;
}

// An empty string stands for no selection. The list holds padded names, hence the trimming before
// the comparison with a plain name.
QString selectedSpecial(const frmMain &w)
{
    const QList<QListWidgetItem *> selected = w.lstSpecials->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text().trimmed();
}

// Mouse input goes in through the window, as the window system delivers it, so
// that the toolkit finds the widget under the pointer itself.
void mouse(QTest::MouseAction action, QWidget *target, Qt::MouseButton button, QPoint pos = {})
{
    // For the drop-down's view, window() is the popup and not the main window, so the events reach
    // whichever top-level window really holds the target.
    QWidget *top = target->window();
    // A null point is (0, 0), so the default argument means the centre of the target, and its top
    // left pixel cannot be asked for by passing (0, 0).
    if (pos.isNull()) pos = target->rect().center();
    // The position is relative to the target, but the event is sent to the top-level window and
    // needs that window's coordinates.
    const QPoint at = target->mapTo(top, pos);
    switch (action) {
    case QTest::MouseClick:
        QTest::mouseClick(top->windowHandle(), button, {}, at);
        break;
    case QTest::MouseDClick:
        QTest::mouseDClick(top->windowHandle(), button, {}, at);
        break;
    case QTest::MouseMove:
        QTest::mouseMove(top->windowHandle(), at);
        break;
    // Presses and releases on their own are not supported; asking for one aborts the run instead
    // of passing without any input.
    default:
        qFatal("unused mouse action");
    }
}

void click(QWidget *target, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(QTest::MouseClick, target, button, pos);
}

// Opens the drop-down with a click and clicks the entry, as a user does.
bool pickTerrainWithMouse(frmMain &w, const QString &name)
{
    QComboBox *combo = w.cboTerrain;
    // findText matches the whole text by default and the entries are padded, so the plain name has
    // to be padded the same way. A name not in the list gives -1, and the function returns false
    // before it clicks anything.
    const int row = combo->findText(paddedName(name));
    if (row < 0) return false;
    click(combo);
    QAbstractItemView *view = combo->view();
    // The entry's rectangle is read only once the popup is visible, since the view has no
    // dependable layout before that.
    if (!QTest::qWaitFor([view] { return view->isVisible(); })) return false;
    // visualRect answers in viewport coordinates, which is why the move and the click below target
    // view->viewport() and not the view itself.
    const QPoint at = view->visualRect(combo->model()->index(row, 0)).center();
    mouse(QTest::MouseMove, view->viewport(), Qt::NoButton, at);
    click(view->viewport(), at);
    // Waits for the popup to close, because a popup still open would take the next click meant for
    // the main window.
    return QTest::qWaitFor([view] { return !view->isVisible(); });
}

// Gives the centre of the entry in the coordinates of the list's viewport, which is the widget
// callers must aim at. It looks the entry up by trimmed name, so it does not depend on where
// sorting has put it.
QPoint specialAt(const frmMain &w, const QString &name)
{
    for (int i = 0; i < w.lstSpecials->count(); ++i)
        if (w.lstSpecials->item(i)->text().trimmed() == name)
            return w.lstSpecials->visualItemRect(w.lstSpecials->item(i)).center();
    // A name missing from the list means a mistake in the test's own table or fixture, so the run
    // stops here.
    qFatal("no special %s", qPrintable(name));
}

void clickSpecial(frmMain &w, const QString &name, Qt::MouseButton button = Qt::LeftButton)
{
    click(w.lstSpecials->viewport(), specialAt(w, name), button);
}

// The named controls of the window, for tables that say what to click.
QAbstractButton *control(frmMain &w, const QString &name)
{
    // Looks the control up by object name, index included, as in "chkIMR(0)". The common base
    // class lets check boxes, radio buttons and push buttons share one table; an unknown name
    // gives null.
    return w.findChild<QAbstractButton *>(name);
}

// Clicks in the order given, and that order matters: a click can tick other boxes too, and
// clicking a box that is already ticked clears it.
void clickAll(frmMain &w, const QStringList &names)
{
    for (const QString &name : names) {
        QAbstractButton *b = control(w, name);
        if (!b) qFatal("no control %s", qPrintable(name));
        click(b);
    }
}

// Records of the fixture files, built in code.
QByteArray terrain(const char *name, std::array<int, 6> yields, int first, int second = 0)
{
    // The six yields are Food, Shields and Trade, then the irrigation, mining and road bonuses.
    // The two specials are record numbers in Special.dat counted from 1, so the default second of
    // 0 points at no record.
    TerrainRecord r;
    r.Name = paddedName(QString::fromLatin1(name));
    r.Food = std::int16_t(yields[0]);
    r.Shields = std::int16_t(yields[1]);
    r.Trade = std::int16_t(yields[2]);
    r.IrrigationBonus = std::int16_t(yields[3]);
    r.MiningBonus = std::int16_t(yields[4]);
    r.RoadBonus = std::int16_t(yields[5]);
    r.FirstSpecial = std::int16_t(first);
    r.SecondSpecial = std::int16_t(second);
    return encodeTerrainRecord(r);
}

QByteArray special(const char *name, int food, int shields, int trade)
{
    // The three numbers are amounts added to the terrain's own yields, in the same order as there,
    // and they may be negative.
    return encodeSpecialRecord({paddedName(QString::fromLatin1(name)), std::int16_t(food),
                                std::int16_t(shields), std::int16_t(trade)});
}

// The list always shows eleven terrains: the fixture's own, then fillers.
void writeTerrains(FakePlatform &p, const QList<QByteArray> &records)
{
    QByteArray bytes;
    for (const QByteArray &r : records)
        bytes += r;
    // The fixture's records come first, so they keep record numbers 1, 2 and so on. With one
    // record, n runs from 1 to 10 and adds Filler1 to Filler10. Fillers have zero yields and name
    // special 1, so a fixture should also write at least one record to Special.dat.
    for (qsizetype n = records.size(); n < 11; ++n)
        bytes += terrain(qPrintable(QStringLiteral("Filler%1").arg(n)), {}, 1);
    p.writeFile(QStringLiteral("Terrain.dat"), bytes);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row of that partner. Each test builds its own platform and window, so nothing carries over
// between rows. The platform is declared before the window and therefore outlives it.
class tst_tileoutput : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so the appearance is in place on the application before the
    // first window is built.
    void initTestCase() { applyAppearance(*qApp); }
    void shippedTerrainsAndSpecials_data();
    void shippedTerrainsAndSpecials();
    void terrainByKeyboard_data();
    void terrainByKeyboard();
    void specialByMouse_data();
    void specialByMouse();
    void specialUsesItsOwnColumn_data();
    void specialUsesItsOwnColumn();
    void terrainChoiceKeepsBoxesAndGovernment();
    void beforeAnyTerrain_data();
    void beforeAnyTerrain();
    void governmentByKeyboard();
    void figuresOfAnySizeAreShownAndNamed_data();
    void figuresOfAnySizeAreShownAndNamed();
    void overflowIsReportedAndBaseYieldsShown_data();
    void overflowIsReportedAndBaseYieldsShown();
    void unreadTerrainStillNamesTheTile();
};

void tst_tileoutput::shippedTerrainsAndSpecials_data()
{
    QTest::addColumn<QString>("terrainName");
    QTest::addColumn<QString>("specialName");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");

    // River, Irrigation, Road, Farm and Superhwy under Democracy, Republic, on
    // the installed data. Grassland 2,0,0 with bonuses 1,0,1: River gives
    // Trade 2, the bonuses 3,0,3, Farm and Superhwy 4.5 -> 4 each, Democracy
    // Trade 5. Resources adds one Shield before all that.
    const auto row = [](const char *terrain, const char *special, const QStringList &entries,
                        const char *expected) {
        // A row without a special is tagged with the terrain alone, which keeps it apart from the
        // rows for the same terrain with a special.
        const QString tag =
            *special ? QStringLiteral("%1, %2").arg(QLatin1String(terrain), QLatin1String(special))
                     : QString::fromLatin1(terrain);
        QTest::newRow(qPrintable(tag))
            << QString::fromLatin1(terrain) << QString::fromLatin1(special) << entries
            << QString::fromLatin1(expected);
    };
    const QStringList grassland = {QStringLiteral("Resources")};
    row("Grassland", "", grassland, "4, 0, 5");
    row("Grassland", "Resources", grassland, "4, 1, 5");
    // Plains 1,1,0 / 1,0,1: 2,1,3 after the bonuses; Farm 2 -> 3, Superhwy 3 -> 4.
    // Buffalo adds 0,2,0, Wheat 2,0,0.
    const QStringList plains = {QStringLiteral("Buffalo"), QStringLiteral("Wheat")};
    row("Plains", "", plains, "3, 1, 5");
    row("Plains", "Buffalo", plains, "3, 3, 5");
    // Specials and bonuses are added before the multipliers: Food 1 + 2 + 1 is 4, and Farm makes
    // it 6. Adding Wheat after Farm would give 3 + 2, which is 5.
    row("Plains", "Wheat", plains, "6, 1, 5");
    // Desert 0,1,0 / 1,1,1: Food 1 stays 1 under Farm (1.5 is one less).
    // Oasis adds 3,0,0, Oil 0,3,0.
    const QStringList desert = {QStringLiteral("Oasis"), QStringLiteral("Oil")};
    row("Desert", "", desert, "1, 1, 5");
    // Food is 0 + 3 from Oasis + 1 from Irrigation, so 4, and Farm turns it into 6.
    row("Desert", "Oasis", desert, "6, 1, 5");
    row("Desert", "Oil", desert, "1, 4, 5");
    // Ocean 1,0,2: no river, and Farm switches Superhwy off; Democracy still
    // adds one. Fish adds 2,0,0, Whales 1,1,0.
    const QStringList ocean = {QStringLiteral("Fish"), QStringLiteral("Whales")};
    row("Ocean", "", ocean, "1, 0, 3");
    row("Ocean", "Fish", ocean, "3, 0, 3");
    row("Ocean", "Whales", ocean, "2, 1, 3");
    // Forest 1,2,0 is no farm terrain either; Silk adds 0,0,3.
    const QStringList forest = {QStringLiteral("Pheasant"), QStringLiteral("Silk")};
    row("Forest", "", forest, "1, 2, 3");
    // Trade is 0 + 3 from Silk + 2 from River, so 5, and Democracy makes it 6. Superhwy has no
    // part in it because Farm is ticked.
    row("Forest", "Silk", forest, "1, 2, 6");
}

void tst_tileoutput::shippedTerrainsAndSpecials()
{
    QFETCH(QString, terrainName);
    QFETCH(QString, specialName);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);

    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    QSignalSpy calculations(&w, &frmMain::outputCalculated);

    QVERIFY(pickTerrainWithMouse(w, terrainName));
    QCOMPARE(w.cboTerrain->currentText(), paddedName(terrainName));
    // Refilling the list of specials belongs to the terrain choice and must not cause a
    // recalculation of its own.
    QCOMPARE(calculations.count(), 1);
    QStringList listed = specialEntries(w);
    for (QString &e : listed)
        e = e.trimmed();
    QCOMPARE(listed, entries);

    // Irrigation is clicked before Farm on purpose of the count: Farm ticks Irrigation if it is
    // not ticked yet, which costs a second run, and a later click on Irrigation would then clear
    // it. In this order six clicks give six runs, seven with the terrain choice.
    clickAll(w, {QStringLiteral("chkRiver"), QStringLiteral("chkIMR(0)"),
                 QStringLiteral("chkIMR(2)"), QStringLiteral("chkFixed(0)"),
                 QStringLiteral("chkFixed(2)"), QStringLiteral("optGov(0)")});
    QCOMPARE(calculations.count(), 7);
    // Farm can cancel the effect of Superhwy, but it must leave the box itself ticked.
    for (QCheckBox *b : {w.chkRiver, w.chkIMR[0], w.chkIMR[2], w.chkFixed[0], w.chkFixed[2]})
        QVERIFY2(b->isChecked(), qPrintable(b->objectName()));
    QVERIFY(w.optGov[0]->isChecked());

    if (!specialName.isEmpty()) {
        clickSpecial(w, specialName);
        QCOMPARE(selectedSpecial(w), specialName);
        QCOMPARE(calculations.count(), 8);
    }
    QCOMPARE(figures(w), expected);
    QVERIFY(p.messages.empty());
}

void tst_tileoutput::terrainByKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expectedTerrain");
    QTest::addColumn<int>("calculations");
    QTest::addColumn<QString>("expected");

    // Listed sorted: Desert Forest Glacier Grassland Hills Jungle Mountains
    // Ocean Plains Swamp Tundra. Each change of entry is one terrain choice.
    const auto row = [](const char *tag, QList<int> keys, const char *terrain, int calculations,
                        const char *expected) {
        QTest::newRow(tag) << keys << QString::fromLatin1(terrain) << calculations
                           << QString::fromLatin1(expected);
    };
    // The count follows changes of entry and not key presses. The expected figures are the
    // terrain's plain yields, since no box is ticked and the government selected at the start
    // changes nothing here.
    row("Down from none", {Qt::Key_Down}, "Desert", 1, "0, 1, 0");
    row("Down twice", {Qt::Key_Down, Qt::Key_Down}, "Forest", 2, "1, 2, 0");
    row("End", {Qt::Key_End}, "Tundra", 1, "1, 0, 0");
    row("End then Home", {Qt::Key_End, Qt::Key_Home}, "Desert", 2, "0, 1, 0");
    // Home already selects Desert, and Up has nowhere to go from there, so two keys give one
    // recalculation.
    row("Up at the first entry", {Qt::Key_Home, Qt::Key_Up}, "Desert", 1, "0, 1, 0");
    row("Down at the last entry", {Qt::Key_End, Qt::Key_Down}, "Tundra", 1, "1, 0, 0");
    row("typing O", {Qt::Key_O}, "Ocean", 1, "1, 0, 2");
    // G alone lands on Glacier, the first entry with that letter, and R narrows the search to
    // Grassland. Both stops count as terrain choices, hence 2.
    row("typing Gr", {Qt::Key_G, Qt::Key_R}, "Grassland", 2, "2, 0, 0");
    row("typing H", {Qt::Key_H}, "Hills", 1, "1, 0, 0");
}

void tst_tileoutput::terrainByKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, expectedTerrain);
    QFETCH(int, calculations);
    QFETCH(QString, expected);

    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    QSignalSpy spy(&w, &frmMain::outputCalculated);

    w.cboTerrain->setFocus();
    QVERIFY(w.cboTerrain->hasFocus());
    // The keys go to the window, which passes them to the widget with focus; this is why the focus
    // is checked first.
    for (int key : keys)
        QTest::keyClick(w.windowHandle(), Qt::Key(key));
    QCOMPARE(w.cboTerrain->currentText().trimmed(), expectedTerrain);
    QCOMPARE(spy.count(), calculations);
    QCOMPARE(figures(w), expected);
    // Of the terrains in this table, only Grassland has a single special in the shipped data.
    QCOMPARE(w.lstSpecials->count(), expectedTerrain == u"Grassland" ? 1 : 2);
    QVERIFY(p.messages.empty());
}

void tst_tileoutput::specialByMouse_data()
{
    QTest::addColumn<QString>("selectedBefore");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<int>("calculations");

    // Desert (0,1,0) lists Oasis (+3,0,0) and Oil (+0,3,0).
    const int left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("left selects") << ""
                                  << "Oasis" << left << false << "Oasis" << 1;
    QTest::newRow("left selects the other") << "Oasis"
                                            << "Oil" << left << false << "Oil" << 1;
    QTest::newRow("right clears the selection") << "Oasis"
                                                << "Oasis" << right << false << "" << 1;
    QTest::newRow("right on the other entry clears, never selects")
        << "Oasis"
        << "Oil" << right << false << "" << 1;
    QTest::newRow("right with nothing selected does nothing") << ""
                                                              << "Oil" << right << false << "" << 0;
    QTest::newRow("right double-click with nothing selected does nothing")
        << ""
        << "Oil" << right << true << "" << 0;
    // A double-click contains two presses. The first clears the selection and the second finds
    // nothing selected, so there must be one recalculation and not two.
    QTest::newRow("right double-click clears once") << "Oasis"
                                                    << "Oil" << right << true << "" << 1;
    // Oasis must stay selected even though the click lands on Oil.
    QTest::newRow("middle does nothing") << "Oasis"
                                         << "Oil" << int(Qt::MiddleButton) << false << "Oasis" << 0;
}

void tst_tileoutput::specialByMouse()
{
    QFETCH(QString, selectedBefore);
    QFETCH(QString, clicked);
    QFETCH(int, button);
    QFETCH(bool, doubleClick);
    QFETCH(QString, selectedAfter);
    QFETCH(int, calculations);

    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Desert")));
    if (!selectedBefore.isEmpty()) clickSpecial(w, selectedBefore);
    // Confirms the starting state, so that a failure further down can be put down to the click
    // being tested.
    QCOMPARE(selectedSpecial(w), selectedBefore);
    const QString before = figures(w);

    // Created after the setup, because picking Desert and selecting the first special also
    // recalculate.
    QSignalSpy spy(&w, &frmMain::outputCalculated);
    const auto b = Qt::MouseButton(button);
    if (doubleClick)
        mouse(QTest::MouseDClick, w.lstSpecials->viewport(), b, specialAt(w, clicked));
    else
        clickSpecial(w, clicked, b);

    QCOMPARE(selectedSpecial(w), selectedAfter);
    QCOMPARE(spy.count(), calculations);
    const QString expected = selectedAfter == u"Oasis" ? QStringLiteral("3, 1, 0")
                             : selectedAfter == u"Oil" ? QStringLiteral("0, 4, 0")
                                                       : QStringLiteral("0, 1, 0");
    // With no recalculation the figures must be exactly those from before the click; otherwise
    // they must match the new selection, for example Food 0 + 3 with Oasis.
    QCOMPARE(figures(w), calculations ? expected : before);
}

void tst_tileoutput::specialUsesItsOwnColumn_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("expected");
    // Marsh 1,1,1 has Zinc (+0,0,5) first and Apples (+3,0,0) second; the list
    // shows Apples on top.
    QTest::newRow("Apples, listed first, second special") << "Apples"
                                                          << "4, 1, 1";
    QTest::newRow("Zinc, listed second, first special") << "Zinc"
                                                        << "1, 1, 6";
}

// Display order and record order are opposite here. Code that took the row in the list for the
// number of the special would give Apples the yields of Zinc, 1, 1, 6 in place of 4, 1, 1.
void tst_tileoutput::specialUsesItsOwnColumn()
{
    QFETCH(QString, clicked);
    QFETCH(QString, expected);

    FakePlatform p;
    writeTerrains(p, {terrain("Marsh", {1, 1, 1, 0, 0, 0}, 1, 2)});
    p.writeFile(QStringLiteral("Special.dat"),
                special("Zinc", 0, 0, 5) + special("Apples", 3, 0, 0));
    frmMain w(p);
    QVERIFY(openWindow(w));
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Marsh")));
    QCOMPARE(specialEntries(w), (QStringList{paddedName(QStringLiteral("Apples")),
                                             paddedName(QStringLiteral("Zinc"))}));
    clickSpecial(w, clicked);
    QCOMPARE(selectedSpecial(w), clicked);
    QCOMPARE(figures(w), expected);
}

void tst_tileoutput::terrainChoiceKeepsBoxesAndGovernment()
{
    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Desert")));
    clickSpecial(w, QStringLiteral("Oasis"));
    const QStringList ticked = {QStringLiteral("chkRiver"),    QStringLiteral("chkPolluted"),
                                QStringLiteral("chkIMR(1)"),   QStringLiteral("chkFixed(1)"),
                                QStringLiteral("chkFixed(3)"), QStringLiteral("optGov(2)")};
    clickAll(w, ticked);
    // Ticking boxes must not drop the special. This check also ensures that the empty selection
    // seen later comes from the terrain choice.
    QCOMPARE(selectedSpecial(w), QStringLiteral("Oasis"));

    QSignalSpy spy(&w, &frmMain::outputCalculated);
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Hills")));
    // Changing the terrain also clears the selected Oasis, yet both together must amount to one
    // recalculation.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(selectedSpecial(w), QString());
    QCOMPARE(specialEntries(w).size(), 2);
    // Railroad brought Road with it; nothing else changed.
    for (const QString &name : ticked + QStringList{QStringLiteral("chkIMR(2)")})
        QVERIFY2(control(w, name)->isChecked(), qPrintable(name));
    // The controls that were not clicked must still be off, including optGov(1), which was
    // selected at the start and gave way to optGov(2).
    for (const char *name :
         {"chkIMR(0)", "chkFixed(0)", "chkFixed(2)", "chkFixed(4)", "optGov(0)", "optGov(1)"})
        QVERIFY2(!control(w, QString::fromLatin1(name))->isChecked(), name);
    // Hills 1,0,0 / 1,3,0: River 1,0,2; Mining 1,3,2; Railroad 1,4,2;
    // Despotism 1,3,2; Polluted 1,2,1.
    QCOMPARE(figures(w), QStringLiteral("1, 2, 1"));
}

void tst_tileoutput::beforeAnyTerrain_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("calculations");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *tag, std::initializer_list<const char *> names,
                        int calculations, const char *expected) {
        QStringList clicks;
        for (const char *n : names)
            clicks << QString::fromLatin1(n);
        QTest::newRow(tag) << clicks << calculations << QString::fromLatin1(expected);
    };
    // No terrain: an empty name and zero yields, and the empty name is no Ocean.
    row("River", {"chkRiver"}, 1, "0, 0, 2");
    // River alone gives Trade 2, and the rows build on that: Democracy adds one for 3, Despotism
    // leaves 2 as it is, Polluted brings it down to 1, and Superhwy raises it by half to 3.
    row("River, Democracy", {"chkRiver", "optGov(0)"}, 2, "0, 0, 3");
    row("River, Despotism", {"chkRiver", "optGov(2)"}, 2, "0, 0, 2");
    row("River, Polluted", {"chkRiver", "chkPolluted"}, 2, "0, 0, 1");
    row("River, Polluted, Democracy", {"chkRiver", "chkPolluted", "optGov(0)"}, 3, "0, 0, 2");
    row("River, Polluted, Despotism", {"chkRiver", "chkPolluted", "optGov(2)"}, 3, "0, 0, 1");
    row("River, Superhwy", {"chkRiver", "chkFixed(2)"}, 2, "0, 0, 3");
    // Farm brings Irrigation: two runs.
    row("River, Farm blocks Superhwy", {"chkRiver", "chkFixed(2)", "chkFixed(0)"}, 4, "0, 0, 2");
    // The second click clears River again, which is a recalculation too and takes Trade back to 0.
    row("River twice", {"chkRiver", "chkRiver"}, 2, "0, 0, 0");
    // optGov(1) is selected from the start, so clicking it changes nothing and the single run is
    // the one for River.
    row("the selected government again", {"chkRiver", "optGov(1)"}, 1, "0, 0, 2");
}

void tst_tileoutput::beforeAnyTerrain()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, calculations);
    QFETCH(QString, expected);
    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    // The labels must already read zero when the window opens, before any click has caused a
    // recalculation.
    QCOMPARE(figures(w), QStringLiteral("0, 0, 0"));
    QSignalSpy spy(&w, &frmMain::outputCalculated);
    clickAll(w, clicks);
    QCOMPARE(spy.count(), calculations);
    QCOMPARE(figures(w), expected);
    QVERIFY(p.messages.empty());
}

void tst_tileoutput::governmentByKeyboard()
{
    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(openWindow(w));
    // River supplies a Trade of 2 that Democracy turns into 3 and Despotism leaves alone, so the
    // two steps below show different figures. The click comes before the spy and is not counted.
    click(w.chkRiver);
    w.optGov[1]->setFocus();
    QVERIFY(w.optGov[1]->hasFocus());

    // Arrow keys move through the group in its screen order: optGov(1) at the
    // top, then optGov(0), then optGov(2); each change is one recalculation.
    QSignalSpy spy(&w, &frmMain::outputCalculated);
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QVERIFY(w.optGov[0]->isChecked());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(figures(w), QStringLiteral("0, 0, 3"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QVERIFY(w.optGov[2]->isChecked());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(figures(w), QStringLiteral("0, 0, 2"));
}

void tst_tileoutput::figuresOfAnySizeAreShownAndNamed_data()
{
    QTest::addColumn<QStringList>("terrains"); // picked in turn; the last one is checked
    QTest::addColumn<QString>("expected");
    QTest::newRow("small") << QStringList{"Small"} << "0, 1, 9";
    QTest::newRow("around 64") << QStringList{"Edge"} << "63, 64, 65";
    // These include both ends of the 16-bit range. They can be shown without an overflow because
    // nothing is ticked that would add to them.
    QTest::newRow("negative and large") << QStringList{"Far"} << "-1, 32767, -32768";
    // Ends on a terrain that was shown earlier, so a label that failed to refresh on returning to
    // an old value would be noticed.
    QTest::newRow("back and forth")
        << QStringList{"Edge", "Far", "Small", "Edge", "Small"} << "0, 1, 9";
    QTest::newRow("large, then small again") << QStringList{"Far", "Edge"} << "63, 64, 65";
}

// Whatever its size, a figure shows its value and is read out as its heading
// followed by that value, also when it goes back to a value shown before.
void tst_tileoutput::figuresOfAnySizeAreShownAndNamed()
{
    QFETCH(QStringList, terrains);
    QFETCH(QString, expected);
    FakePlatform p;
    writeTerrains(p, {terrain("Small", {0, 1, 9, 0, 0, 0}, 1),
                      terrain("Edge", {63, 64, 65, 0, 0, 0}, 1),
                      terrain("Far", {-1, 32767, -32768, 0, 0, 0}, 1)});
    // The terrains all name special 1, so the file needs one record, and its zero yields cannot
    // affect the figures.
    p.writeFile(QStringLiteral("Special.dat"), special("Nothing", 0, 0, 0));
    frmMain w(p);
    QVERIFY(openWindow(w));
    for (const QString &name : terrains)
        QVERIFY(pickTerrainWithMouse(w, name));
    QCOMPARE(figures(w), expected);
    const QStringList headings = {"Food", "Shields", "Trade"};
    // The accessible name must follow the label, for example "Food 63" while the label reads 63.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(w.lblTerrainFST[k]->accessibleName(),
                 headings[k] + ' ' + w.lblTerrainFST[k]->text());
    QVERIFY(p.messages.empty());
}

// A failed calculation must show the yields as read from the record, without specials, boxes or
// government. Clicks made before the terrain is picked work on zero yields and cannot overflow, so
// the reports come from the terrain choice or from the steps after it.
void tst_tileoutput::overflowIsReportedAndBaseYieldsShown_data()
{
    QTest::addColumn<QStringList>("before"); // clicked before the terrain is picked
    QTest::addColumn<QString>("terrainName");
    QTest::addColumn<QStringList>("after"); // clicked after it; "special:X" picks a special
    QTest::addColumn<int>("reports");
    QTest::addColumn<QString>("expected");

    const auto list = [](std::initializer_list<const char *> names) {
        QStringList l;
        for (const char *n : names)
            l << QString::fromLatin1(n);
        return l;
    };
    QTest::newRow("River on Trade 32767")
        << list({"chkRiver"}) << "Flood" << list({}) << 1 << "0, 0, 32767";
    // 21846 times 1.5 is 32769, just above the 16-bit limit of 32767. The record is called
    // Grassland because Farm has no effect on some terrains, Forest among them.
    QTest::newRow("Farm on Food 21846")
        << list({"chkFixed(0)"}) << "Grassland" << list({}) << 1 << "21846, 0, 0";
    QTest::newRow("Democracy on Trade 32767")
        << list({"optGov(0)"}) << "Flood" << list({}) << 1 << "0, 0, 32767";
    // Picking Abyss with Mining ticked first gives Shields 5 + 1. Drain then takes Food to -32769,
    // and the expected 5 shows that the mining bonus is dropped along with the failed sum.
    QTest::newRow("negative special on -32768")
        << list({"chkIMR(1)"}) << "Abyss" << list({"special:Drain"}) << 1 << "-32768, 5, 0";
    QTest::newRow("River to 32767 fits")
        << list({"chkRiver"}) << "Edge" << list({}) << 0 << "1, 0, 32767";
    // 32765 + 2 from River fits exactly, and one more from Democracy does not. The figure goes
    // back to 32765 from the record, not to the 32767 shown before.
    QTest::newRow("then Democracy does not")
        << list({"chkRiver"}) << "Edge" << list({"optGov(0)"}) << 1 << "1, 0, 32765";
    // Check All runs eleven recalculations; the seven that see Farm fail, each
    // with its own report.
    QTest::newRow("Check All on Food 21846")
        << list({}) << "Grassland" << list({"cmdCheckAll"}) << 7 << "21846, 0, 0";
}

void tst_tileoutput::overflowIsReportedAndBaseYieldsShown()
{
    QFETCH(QStringList, before);
    QFETCH(QString, terrainName);
    QFETCH(QStringList, after);
    QFETCH(int, reports);
    QFETCH(QString, expected);

    FakePlatform p;
    writeTerrains(p, {terrain("Flood", {0, 0, 32767, 0, 0, 0}, 1),
                      terrain("Grassland", {21846, 0, 0, 0, 0, 0}, 1),
                      terrain("Abyss", {-32768, 5, 0, 0, 1, 0}, 1, 2),
                      terrain("Edge", {1, 0, 32765, 0, 0, 0}, 1)});
    p.writeFile(QStringLiteral("Special.dat"),
                special("Nothing", 0, 0, 0) + special("Drain", -1, 0, 0));
    frmMain w(p);
    QVERIFY(openWindow(w));

    clickAll(w, before);
    QVERIFY(pickTerrainWithMouse(w, terrainName));
    for (const QString &step : after) {
        // The prefix has eight characters, so mid(8) leaves the bare name of the special; any
        // other step is the name of a control.
        if (step.startsWith(u"special:"))
            clickSpecial(w, step.mid(8));
        else
            clickAll(w, {step});
    }

    QCOMPARE(int(p.messages.size()), reports);
    for (const FakePlatform::Message &m : p.messages) {
        QCOMPARE(m.title, QStringLiteral("Unanticipated Error!"));
        QVERIFY2(m.prompt.startsWith(u"Error #6  [Overflow]"), qPrintable(m.prompt));
        QVERIFY2(m.prompt.contains(u"Procedure: CalculateOutput"), qPrintable(m.prompt));
        QCOMPARE(m.icon, MessageIcon::Critical);
    }
    // One beep goes with each message, and the program must carry on afterwards, since an overflow
    // is not treated as fatal.
    QCOMPARE(p.beeps, reports);
    QVERIFY(!p.endedWith);

    const QString log = QString::fromLatin1(p.readFile(QStringLiteral("Error.Log")));
    QCOMPARE(int(log.count(u"   Error #:  6 \r\n")), reports);
    QCOMPARE(int(log.count(u" Procedure: CalculateOutput\r\n")), reports);
    QCOMPARE(int(log.count(u" Error msg: Overflow\r\n")), reports);
    QCOMPARE(int(log.count(u"    Fatal?:  0 \r\n")), reports);
    // A report takes seven lines in the log. Checking the total, 49 for seven reports, also shows
    // that nothing else was written there; with no reports it must be 0.
    QCOMPARE(int(log.count(u"\r\n")), 7 * reports);
    QCOMPARE(figures(w), expected);
}

// A terrain whose record cannot be read is still the one the list shows: the
// next recalculation takes its name, with the yields read last.
void tst_tileoutput::unreadTerrainStillNamesTheTile()
{
    FakePlatform p;
    writeTerrains(
        p, {terrain("Plains", {1, 1, 0, 0, 0, 0}, 1), terrain("Ocean", {1, 0, 2, 0, 0, 0}, 1)});
    p.writeFile(QStringLiteral("Special.dat"), special("Nothing", 0, 0, 0));
    frmMain w(p);
    QVERIFY(openWindow(w));
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Plains")));
    QCOMPARE(figures(w), QStringLiteral("1, 1, 0"));

    // Only Plains is left in the file: Ocean, record 2, is past its end.
    p.writeFile(QStringLiteral("Terrain.dat"), terrain("Plains", {1, 1, 0, 0, 0, 0}, 1));
    // The list was filled when the window loaded, so Ocean can still be picked, but its record is
    // read from the file only on that choice.
    QSignalSpy spy(&w, &frmMain::outputCalculated);
    QVERIFY(pickTerrainWithMouse(w, QStringLiteral("Ocean")));
    QCOMPARE(int(p.messages.size()), 1);
    QVERIFY(p.messages[0].prompt.contains(u"Procedure: GetTerrainRecord"));
    // The failed read ends the terrain choice before any calculation, so no signal may arrive.
    QCOMPARE(spy.count(), 0);

    // River brings no Trade on Ocean; Plains's yields stay.
    click(w.chkRiver);
    QCOMPARE(spy.count(), 1);
    // If the tile still counted as Plains, River would add 2 and the figures would be 1, 1, 2. The
    // unchanged Trade shows that the name Ocean is in use.
    QCOMPARE(figures(w), QStringLiteral("1, 1, 0"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_tileoutput)
#include "tst_tileoutput.moc"
