/*
 * Drives the eight improvement boxes and the Check All and Clear All buttons of the real main
 * window and compares it with the plain rules in BoxCascade. A test puts the window into a
 * starting state, runs the same action on a BoxCascade and on the window, then compares the boxes,
 * the sequence of recalculations and the figures shown. Window holds the form and records what its
 * signals report; toggle() and press() deliver the input. Window::open() must succeed before
 * anything else is done with a window, and reset() must precede each action whose records are
 * compared with the rules.
 */
#include "app/frmmain.h"
#include "model/prerequisites.h"
#include "model/yield.h"
#include "tests/support/boxnames.h"
#include "tests/support/fakeplatform.h"
#include "widgets/appearance.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// The ways input reaches a control. toggle() has no access key for a check box and returns false
// for it; press() treats the accessible toggle as a mistake in the test and aborts.
enum class Via { Mouse, SpaceKey, AccessibleToggle, AccessKey };

// Masks are compared as text, so that a failed comparison prints something readable instead of a
// number.
QString describe(BoxMask m)
{
    return describeBoxes(m);
}

QStringList describeAll(const QList<BoxMask> &masks)
{
    QStringList out;
    for (BoxMask m : masks)
        out << describe(m);
    return out;
}

// Tries the 256 combinations of eight boxes and keeps those the rules allow;
// everyToggleFromEveryState() expects 96 of them.
QList<BoxMask> consistentStates()
{
    QList<BoxMask> states;
    for (BoxMask m = 0; m < 256; ++m)
        if (boxesConsistent(m)) states << m;
    return states;
}

// The pure rules: what the window has to match.
using Expected = BoxCascade;

// The real window on the installed data with Hills (1,0,0, bonuses 1,3,0)
// chosen, River ticked and Democracy, Republic selected, so that most boxes
// move the figures.
class Window {
public:
    Window() : form(platform)
    {
        platform.copyShippedFiles();
        // Stores the boxes as they are at the moment of each recalculation, so states passed
        // through during a cascade are recorded as well as the final one.
        QObject::connect(&form, &frmMain::outputCalculated, &form, [this] { seen << mask(); });
        for (const Box b : kAllBoxes)
            QObject::connect(box(b), &QCheckBox::toggled, &form, [this] { ++changes; });
    }
    // Chooses the inputs by keyboard and mouse as a user would and returns false as soon as a step
    // fails. The choices must agree with the inputs in expectedFigures().
    bool open()
    {
        if (!form.Form_Load()) return false;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        form.activateWindow();
        // Focus and key presses depend on the window being active, so nothing is typed before
        // that.
        if (!QTest::qWaitForWindowActive(&form)) return false;
        form.cboTerrain->setFocus();
        // The key goes to the window, which passes it to the focused list. Hills is the one
        // terrain name in the shipped data that begins with H.
        QTest::keyClick(form.windowHandle(), Qt::Key_H);
        QTest::mouseClick(form.chkRiver, Qt::LeftButton);
        QTest::mouseClick(form.optGov[0], Qt::LeftButton);
        return form.cboTerrain->currentText() == paddedName(QStringLiteral("Hills")) &&
               form.chkRiver->isChecked() && form.optGov[0]->isChecked();
    }
    QCheckBox *box(Box b) const
    {
        return isImprovement(b) ? form.chkIMR[indexInGroup(b)] : form.chkFixed[indexInGroup(b)];
    }
    BoxMask mask() const
    {
        BoxMask m = 0;
        for (const Box b : kAllBoxes)
            if (box(b)->isChecked()) m |= boxBit(b);
        return m;
    }
    // Brings the boxes to `m` as a user can (Clear All, then a click on each
    // box of `m` in Box order, prerequisites first), forgets what that ran,
    // and marks the figures so that a missing recalculation shows.
    bool reset(BoxMask m)
    {
        form.cmdClearAll->click();
        for (const Box b : kAllBoxes)
            if (m & boxBit(b)) box(b)->click();
        // A click can change other boxes too, so the result is checked; a mask that breaks the
        // rules cannot be reached this way and gives false.
        if (mask() != m) return false;
        for (QLabel *l : form.lblTerrainFST)
            l->setText(QStringLiteral("?"));
        seen.clear();
        changes = 0;
        return true;
    }
    QString figures() const
    {
        return QStringList{form.lblTerrainFST[0]->text(), form.lblTerrainFST[1]->text(),
                           form.lblTerrainFST[2]->text()}
            .join(QStringLiteral(", "));
    }
    // Works out the figures directly from the inputs that open() selects, without the window. If
    // the terrain, river or government chosen there changes, this has to change with it.
    QString expectedFigures(BoxMask m) const
    {
        TileInputs in;
        in.terrainName = paddedName(QStringLiteral("Hills"));
        in.baseYields = {1, 0, 0};
        in.bonuses = {1, 3, 0};
        in.river = true;
        in.government = Government::DemocracyRepublic;
        in.checkedBoxes = m;
        const YieldArray y = computeTileOutput(in);
        return QStringLiteral("%1, %2, %3").arg(y[0]).arg(y[1]).arg(y[2]);
    }

    // Declared before the form, which is constructed with it, so that it exists first and is
    // destroyed last.
    FakePlatform platform;
    frmMain form;
    QList<BoxMask> seen;
    // Changes of any box's state, however they came about.
    int changes = 0;
};

// The result says whether the input could be delivered, not whether the box changed; the caller
// checks that through mask().
bool toggle(Window &w, Box b, Via via)
{
    QCheckBox *box = w.box(b);
    switch (via) {
    case Via::Mouse:
        // The click is aimed at the window and finds its target by position, so a control lying
        // over the box would receive it and the test would notice.
        QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {},
                          box->mapTo(&w.form, box->rect().center()));
        return true;
    case Via::SpaceKey:
        box->setFocus();
        if (!box->hasFocus()) return false;
        QTest::keyClick(w.form.windowHandle(), Qt::Key_Space);
        return true;
    case Via::AccessibleToggle:
        QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        return true;
    case Via::AccessKey:
        break;
    }
    return false; // check boxes have no access keys
}

// Presses Check All or Clear All and waits until its click has run.
bool press(Window &w, QPushButton *button, Via via)
{
    // The spy has to exist before the press, because a click may be delivered while the input is
    // still being sent.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    switch (via) {
    case Via::Mouse:
        QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&w.form, button->rect().center()));
        break;
    case Via::SpaceKey:
        button->setFocus();
        if (!button->hasFocus()) return false;
        QTest::keyClick(w.form.windowHandle(), Qt::Key_Space);
        break;
    case Via::AccessKey: {
        // These are the underlined letters of the captions "&Check All" and "Cl&ear All".
        const QChar key = button == w.form.cmdCheckAll ? QLatin1Char('C') : QLatin1Char('E');
        QTest::keyClick(w.form.windowHandle(), Qt::Key(key.unicode()), Qt::AltModifier);
        break;
    }
    case Via::AccessibleToggle:
        qFatal("buttons are pressed, not toggled");
    }
    // A button pressed by its access key clicks a moment later, after its pressed look has been
    // shown, so up to one second is allowed.
    return clicked.count() == 1 || clicked.wait(1000);
}

} // namespace

// Lets the test tables hold Via values in a column.
Q_DECLARE_METATYPE(Via)

class tst_improvementboxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyAppearance(*qApp); }
    void everyToggleFromEveryState_data();
    void everyToggleFromEveryState();
    void bulkButtonsFromEveryState_data();
    void bulkButtonsFromEveryState();
    void bulkButtonsFromTheOpeningState();
    void bulkButtonsLeaveFocusOnTerrain_data();
    void bulkButtonsLeaveFocusOnTerrain();
};

void tst_improvementboxes::everyToggleFromEveryState_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("mouse click") << Via::Mouse;
    QTest::newRow("Space on the focused box") << Via::SpaceKey;
    QTest::newRow("accessible toggle action") << Via::AccessibleToggle;
}

// Runs 96 states times 8 boxes, 768 toggles, for each kind of input. One window serves them all,
// so reset() has to remove what the previous toggle left.
void tst_improvementboxes::everyToggleFromEveryState()
{
    QFETCH(Via, via);
    Window w;
    QVERIFY(w.open());
    const QList<BoxMask> states = consistentStates();
    QCOMPARE(states.size(), 96);
    for (const BoxMask start : states) {
        for (const Box b : kAllBoxes) {
            const QString what =
                QStringLiteral("%1 from %2").arg(w.box(b)->text(), describe(start));
            Expected expected(start);
            expected.userClick(b);

            QVERIFY(w.reset(start));
            QVERIFY(toggle(w, b, via));

            // Checks the rules themselves: a click from an allowed state must lead to an allowed
            // state.
            QVERIFY2(boxesConsistent(expected.mask()), qPrintable(what));
            QCOMPARE(describe(w.mask()), describe(expected.mask()));
            // One run of the click handling per change, nested as the rules
            // nest: the same recalculations, seeing the same boxes.
            QVERIFY2(w.seen.size() == expected.recalculations().size(),
                     qPrintable(QStringLiteral("%1: %2 recalculations, expected %3")
                                    .arg(what)
                                    .arg(w.seen.size())
                                    .arg(expected.recalculations().size())));
            QCOMPARE(describeAll(w.seen), describeAll(expected.recalculations()));
            // Counted from the boxes' own signals, independently of the rules: each change must
            // cause exactly one recalculation.
            QVERIFY2(w.seen.size() == w.changes, qPrintable(what));
            QVERIFY2(w.figures() == w.expectedFigures(w.mask()), qPrintable(what));
        }
    }
    QVERIFY(w.platform.messages.empty());
}

void tst_improvementboxes::bulkButtonsFromEveryState_data()
{
    QTest::addColumn<bool>("checkAll");
    QTest::addColumn<Via>("via");
    QTest::newRow("Check All, mouse") << true << Via::Mouse;
    QTest::newRow("Check All, Space") << true << Via::SpaceKey;
    QTest::newRow("Clear All, mouse") << false << Via::Mouse;
    QTest::newRow("Clear All, Space") << false << Via::SpaceKey;
}

void tst_improvementboxes::bulkButtonsFromEveryState()
{
    QFETCH(bool, checkAll);
    QFETCH(Via, via);
    Window w;
    QVERIFY(w.open());
    QPushButton *button = checkAll ? w.form.cmdCheckAll : w.form.cmdClearAll;
    // Check All ends with seven boxes ticked and Mining clear, from whichever allowed state it
    // starts.
    const BoxMask final = checkAll ? 0xffu & ~boxBit(Box::Mining) : 0u;
    for (const BoxMask start : consistentStates()) {
        Expected expected(start);
        if (checkAll)
            checkAllBoxes(expected);
        else
            clearAllBoxes(expected);

        QVERIFY(w.reset(start));
        QVERIFY(press(w, button, via));

        const QString what = describe(start);
        QCOMPARE(describe(w.mask()), describe(final));
        QCOMPARE(describeAll(w.seen), describeAll(expected.recalculations()));
        // The buttons never recalculate themselves: one run per box change.
        QVERIFY2(w.seen.size() == w.changes, qPrintable(what));
        // Where no box changed, as with Clear All on empty boxes, nothing may be recalculated and
        // the question marks set by reset() must still be there.
        QVERIFY2(w.figures() ==
                     (w.seen.isEmpty() ? QStringLiteral("?, ?, ?") : w.expectedFigures(final)),
                 qPrintable(what));
    }
}

void tst_improvementboxes::bulkButtonsFromTheOpeningState()
{
    Window w;
    QVERIFY(w.open());
    QCOMPARE(w.mask(), 0u);
    struct Step {
        QPushButton *button;
        qsizetype calculations;
    };
    // With one recalculation per change, 11 changes that end with seven boxes ticked mean 9 ticks
    // and 2 clearings. The second Check All ends where it began, so its 6 changes are 3 each way.
    // Clear All then clears the seven boxes once each, and a second one finds nothing to do.
    const Step steps[] = {{w.form.cmdCheckAll, 11},
                          {w.form.cmdCheckAll, 6},
                          {w.form.cmdClearAll, 7},
                          {w.form.cmdClearAll, 0}};
    for (const Step &step : steps) {
        // Just the record is cleared, not the boxes: every step starts from the state the one
        // before it left.
        w.seen.clear();
        QVERIFY(press(w, step.button, Via::Mouse));
        QCOMPARE(w.seen.size(), step.calculations);
    }
}

void tst_improvementboxes::bulkButtonsLeaveFocusOnTerrain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("focusedBefore");
    for (const char *button : {"cmdCheckAll", "cmdClearAll"}) {
        const QString name = QString::fromLatin1(button);
        QTest::addRow("%s, mouse, from River", button) << name << Via::Mouse << "chkRiver";
        QTest::addRow("%s, mouse, from Railroad", button) << name << Via::Mouse << "chkFixed(1)";
        // Space acts on the focused control, so here the button itself has the focus beforehand.
        QTest::addRow("%s, Space", button) << name << Via::SpaceKey << name;
        QTest::addRow("%s, access key, from the special list", button)
            << name << Via::AccessKey << "lstSpecials";
        QTest::addRow("%s, access key, from a government", button)
            << name << Via::AccessKey << "optGov(0)";
    }
}

void tst_improvementboxes::bulkButtonsLeaveFocusOnTerrain()
{
    QFETCH(QString, button);
    QFETCH(Via, via);
    QFETCH(QString, focusedBefore);
    Window w;
    QVERIFY(w.open());
    auto *before = w.form.findChild<QWidget *>(focusedBefore);
    before->setFocus();
    QVERIFY(before->hasFocus());
    QVERIFY(press(w, w.form.findChild<QPushButton *>(button), via));
    // Wherever the focus was and however the button was pressed, it must end on the terrain list.
    QCOMPARE(QApplication::focusWidget(), w.form.cboTerrain);
}

QTEST_MAIN(tst_improvementboxes)
#include "tst_improvementboxes.moc"
