#include "app/frmmain.h"
#include "platform/centerform.h"
#include "platform/minimisedhold.h"
#include "report/errorreport.h"
#include "tests/support/fakeplatform.h"
#include "widgets/appearance.h"
#include "widgets/captionfit.h"
#include "widgets/forms.h"
#include "widgets/linecontrol.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace vellacort;
using namespace vellacort::test;

class tst_mainwindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void fonts();
    void familiesResolve_data();
    void familiesResolve();
    void noCaptionIsClipped();
    void tabOrder();
    void arrowKeysOnCheckBoxesFollowTabOrder_data();
    void arrowKeysOnCheckBoxesFollowTabOrder();
    void menus();
    void windowProperties();
    void loadStaysOnTopCentresAndFills();
    void loadWithoutTerrainFileEnds();
    void centerFormArithmetic_data();
    void centerFormArithmetic();
    void captionFollowsWindowState();
    void captionHeldWhereMinimiseIsNotReported();
    void alwaysOnTopToggles();
    void alwaysOnTopWithoutStacking();
    void exitEnds();
    void isFormLoaded();
    void listsAreNamedByTheirLabels();
};

void tst_mainwindow::initTestCase()
{
    // Done once before the first window is built, so that the windows in these tests share the
    // same look.
    applyAppearance(*qApp);
}

// name, kind, container, caption, left, top, width, height (twips), topic
void tst_mainwindow::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<int>("topic");
    // The row's name is also the object name by which controls() finds the control, so it must
    // match exactly, including the index in brackets.
    const auto row = [](const char *name, const char *kind, const char *container,
                        const char *caption, QRect twips, int topic) {
        QTest::newRow(name) << QString(kind) << QString(container) << QString(caption) << twips
                            << topic;
    };
    // Positions are relative to the container in the third column. The values are multiples of 15,
    // so they convert to whole pixels without rounding.
    row("Frame3", "QGroupBox", "client", "Terrain", {270, 180, 3615, 1275}, 0);
    row("Label1", "QLabel", "Frame3", "Type", {180, 270, 1095, 285}, 2);
    row("cboTerrain", "QComboBox", "Frame3", "", {180, 450, 1635, 315}, 2);
    row("Label2", "QLabel", "Frame3", "Special Resources", {1980, 270, 1365, 285}, 4);
    row("lstSpecials", "QListWidget", "Frame3", "", {1980, 450, 1365, 450}, 4);
    row("chkPolluted", "QCheckBox", "Frame3", "Polluted", {990, 900, 915, 285}, 3);
    // River lies within the area of Frame3 but belongs to the client area, so its position is
    // counted from there. windowProperties() checks that it is stacked above the frame.
    row("chkRiver", "QCheckBox", "client", "River", {450, 1080, 735, 285}, 10);
    row("fraGov", "QGroupBox", "client", "Government", {270, 1620, 3615, 1185}, 5);
    // The index does not follow the position: from top to bottom the options are 1, 0 and 2.
    row("optGov(1)", "QRadioButton", "fraGov", "Communism, Fundamentalism, Monarchy",
        {270, 270, 3255, 195}, 5);
    row("optGov(0)", "QRadioButton", "fraGov", "Democracy, Republic", {270, 540, 2895, 195}, 5);
    row("optGov(2)", "QRadioButton", "fraGov", "Despotism, (Anarchy)", {270, 810, 2175, 195}, 5);
    // The two buttons reach from 2970 to 3255 and so overlap the top edge of Frame1, which starts
    // at 3060.
    row("cmdCheckAll", "QPushButton", "client", "&Check All", {1800, 2970, 825, 285}, 8);
    row("cmdClearAll", "QPushButton", "client", "Cl&ear All", {2700, 2970, 825, 285}, 7);
    row("Frame1", "QGroupBox", "client", "Improvements", {270, 3060, 3615, 1185}, 6);
    row("chkIMR(0)", "QCheckBox", "Frame1", "Irrigation", {270, 270, 1005, 285}, 6);
    row("chkIMR(1)", "QCheckBox", "Frame1", "Mining", {1350, 270, 1005, 285}, 6);
    row("chkIMR(2)", "QCheckBox", "Frame1", "Road", {2430, 270, 825, 285}, 6);
    row("chkFixed(0)", "QCheckBox", "Frame1", "Farm", {270, 540, 1005, 285}, 6);
    row("chkFixed(1)", "QCheckBox", "Frame1", "Railroad", {1350, 540, 1005, 285}, 6);
    row("chkFixed(2)", "QCheckBox", "Frame1", "Superhwy", {2430, 540, 1095, 285}, 6);
    row("chkFixed(3)", "QCheckBox", "Frame1", "Harbor", {270, 810, 1005, 285}, 6);
    row("chkFixed(4)", "QCheckBox", "Frame1", "Offshore Platform", {1350, 810, 1725, 285}, 6);
    row("Label9", "QLabel", "client", "Food", {720, 4410, 555, 285}, 9);
    row("Label10", "QLabel", "client", "Shields", {1620, 4410, 825, 285}, 9);
    row("Label11", "QLabel", "client", "Trade", {2700, 4410, 645, 285}, 9);
    row("lblTerrainFST(0)", "QLabel", "client", "0", {720, 4680, 465, 240}, 9);
    row("lblTerrainFST(1)", "QLabel", "client", "0", {1710, 4680, 465, 255}, 9);
    row("lblTerrainFST(2)", "QLabel", "client", "0", {2700, 4680, 465, 270}, 9);
}

// Push buttons, check boxes and options all come under QAbstractButton. Lists have no caption and
// give an empty string, which equals the empty caption in their rows. The ampersand that marks an
// access key is kept.
static QString captionOf(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w)) return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w)) return g->title();
    return {};
}

void tst_mainwindow::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    QFETCH(int, topic);
    FakePlatform p;
    frmMain w(p);
    auto *control = w.findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    QVERIFY(control->inherits(kind.toLatin1()));
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(captionOf(control), caption);
    // One pixel is 15 twips, so cmdCheckAll at 1800, 2970 with size 825 by 285 must be at 120, 198
    // with size 55 by 19.
    QCOMPARE(control->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(control->property("helpTopic").toInt(), topic);
    if (auto *box = qobject_cast<QCheckBox *>(control)) QVERIFY(!box->isChecked());
    // One government is chosen from the start, and it is index 1, not 0.
    if (auto *option = qobject_cast<QRadioButton *>(control))
        QCOMPARE(option->isChecked(), option->objectName() == "optGov(1)");
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QVERIFY(!combo->isEditable());
        // Form_Load() has not run, so the terrain list must still be empty and without a
        // selection.
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentIndex(), -1);
    }
    if (auto *list = qobject_cast<QListWidget *>(control)) {
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
}

void tst_mainwindow::fonts()
{
    FakePlatform p;
    frmMain w(p);
    const auto check = [&](const char *name, int pixels, bool bold, bool italic, bool underline) {
        auto *control = w.findChild<QWidget *>(name);
        QVERIFY2(control, name);
        const QFont f = control->font();
        // QFontInfo reports the family that is really used, whereas the font itself would just
        // repeat the one asked for.
        QCOMPARE(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
        // The size may be one pixel below the nominal one but never above it.
        QVERIFY2(f.pixelSize() <= pixels && f.pixelSize() >= pixels - 1, name);
        QCOMPARE(f.bold(), bold);
        QCOMPARE(f.italic(), italic);
        QCOMPARE(f.underline(), underline);
    };
    for (const char *frame : {"Frame3", "fraGov", "Frame1"})
        check(frame, 11, true, false, false);
    // Three of these sit inside the bold frames. Qt passes a parent's font on to its children, so
    // this shows that the bold face stays with the frame titles.
    for (const char *plain : {"Label1", "chkRiver", "optGov(1)", "chkFixed(4)", "cmdCheckAll"})
        check(plain, 11, false, false, false);
    for (const char *heading : {"Label9", "Label10", "Label11"})
        check(heading, 11, true, true, true);
    for (QLabel *figure : w.lblTerrainFST) {
        check(qPrintable(figure->objectName()), 13, true, false, false);
        QCOMPARE(figure->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The mask removes the vertical part of the alignment, which this check leaves open.
        QCOMPARE(figure->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

void tst_mainwindow::familiesResolve_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("used");
    const QString substitute = QStringLiteral("Liberation Sans");
    QTest::newRow("installed") << "DejaVu Sans"
                               << "DejaVu Sans";
    // Case is ignored when looking for the family, and the name comes back spelled as it was
    // requested.
    QTest::newRow("installed, other case") << "liberation sans"
                                           << "liberation sans";
    QTest::newRow("missing") << "MS Sans Serif" << substitute;
    // A partial match must not count as installed, in either direction: neither a shortened name
    // nor, in the next row, a longer one.
    QTest::newRow("only the start of an installed name") << "Liberation" << substitute;
    QTest::newRow("an installed name and more") << "DejaVu Sans Serif Extra" << substitute;
    // A family installed from several foundries is listed once per foundry.
    for (const QString &listed : QFontDatabase::families()) {
        // Such an entry reads "Family [Foundry]", and the part before the bracket must be accepted
        // as installed. Where no family is listed like this, the row is simply absent.
        const qsizetype bracket = listed.indexOf(QStringLiteral(" ["));
        if (bracket <= 0) continue;
        QTest::newRow("listed by foundry") << listed.left(bracket) << listed.left(bracket);
        break;
    }
}

void tst_mainwindow::familiesResolve()
{
    QFETCH(QString, requested);
    QFETCH(QString, used);
    QCOMPARE(resolvedFamily(requested), used);
    // Compared in lower case because one row asks for the name in a different case from the
    // installed one.
    QCOMPARE(QFontInfo(formFont(requested, 8.25)).family().toLower(),
             QFontInfo(QFont(used)).family().toLower());
}

void tst_mainwindow::noCaptionIsClipped()
{
    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    // Needed for the last part of the test, which measures the terrain names that loading puts
    // into the list.
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<QWidget *> controls = w.centralWidget()->findChildren<QWidget *>();
    int measured = 0;
    for (QWidget *c : controls) {
        // Frames and lists are skipped here; the frame titles and the terrain list are measured
        // separately below.
        if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLabel *>(c)) continue;
        ++measured;
        QVERIFY2(captionWidth(c) <= captionRoom(c),
                 qPrintable(QStringLiteral("%1: caption needs %2 px, has %3")
                                .arg(c->objectName())
                                .arg(captionWidth(c))
                                .arg(captionRoom(c))));
        QVERIFY2(c->fontMetrics().height() <= c->height(), qPrintable(c->objectName()));
    }
    // Guards against a loop that measures too little. The labels are five captions and three
    // figures; the buttons are two push buttons, ten check boxes and three options.
    QCOMPARE(measured, 23); // 8 labels, 15 buttons
    for (QGroupBox *frame : {w.Frame3, w.fraGov, w.Frame1})
        QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) + 16 < frame->width());
    // Every terrain name fits the closed list's text field.
    QStyleOptionComboBox option;
    // Takes over the size, font and state of the real list, so that the style works out the text
    // field for this control as it stands.
    option.initFrom(w.cboTerrain);
    const QRect field = w.cboTerrain->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w.cboTerrain);
    QCOMPARE(w.cboTerrain->count(), 11);
    // The names are padded with spaces to ten characters, and the padding does not have to fit.
    for (int i = 0; i < w.cboTerrain->count(); ++i)
        QVERIFY(w.cboTerrain->fontMetrics().horizontalAdvance(
                    w.cboTerrain->itemText(i).trimmed()) <= field.width());
}

void tst_mainwindow::tabOrder()
{
    FakePlatform p;
    frmMain w(p);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cboTerrain->setFocus();
    const QStringList expected = {"lstSpecials", "chkPolluted", "chkIMR(0)", "chkFixed(0)",
                                  "chkIMR(1)",   "chkFixed(1)", "chkIMR(2)", "chkFixed(2)",
                                  "cmdClearAll", "cmdCheckAll", "optGov(1)", "chkFixed(3)",
                                  "chkFixed(4)", "chkRiver",    "cboTerrain"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    // With another government chosen, the group's stop moves with it.
    w.optGov[2]->setChecked(true);
    w.chkFixed[2]->setFocus();
    QTest::keyClick(w.chkFixed[2], Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("optGov(2)"));
}

void tst_mainwindow::arrowKeysOnCheckBoxesFollowTabOrder_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("forward");
    for (const char *box :
         {"chkPolluted", "chkRiver", "chkIMR(0)", "chkIMR(2)", "chkFixed(1)", "chkFixed(4)"}) {
        QTest::addRow("%s Right", box) << box << int(Qt::Key_Right) << true;
        QTest::addRow("%s Down", box) << box << int(Qt::Key_Down) << true;
        QTest::addRow("%s Left", box) << box << int(Qt::Key_Left) << false;
        QTest::addRow("%s Up", box) << box << int(Qt::Key_Up) << false;
    }
}

// On a check box the arrow keys move the focus as Tab and Shift+Tab do; the
// boxes never trap them among themselves.
void tst_mainwindow::arrowKeysOnCheckBoxesFollowTabOrder()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, forward);
    FakePlatform p;
    frmMain w(p);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *start = w.findChild<QCheckBox *>(box);
    QVERIFY(start);
    const auto landing = [&](auto press) {
        start->setFocus();
        QWidget *const before = QApplication::focusWidget();
        press();
        return before == start ? QApplication::focusWidget() : nullptr;
    };
    QWidget *byTab = landing(
        [&] { QTest::keyClick(start, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier); });
    QWidget *byArrow = landing([&] { QTest::keyClick(start, Qt::Key(key)); });
    QVERIFY(byTab && byTab != start);
    QCOMPARE(byArrow->objectName(), byTab->objectName());
    QVERIFY(!start->isChecked());
}

void tst_mainwindow::menus()
{
    FakePlatform p;
    frmMain w(p);
    // Turns a menu into lines of "caption|name", with "-" as the caption of a separator. An entry
    // with a shortcut, or one that is disabled or hidden, adds an extra line, which makes the
    // comparison with the expected list fail.
    const auto captions = [](QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions()) {
            out << (a->isSeparator() ? QStringLiteral("-") : a->text()) + "|" + a->objectName();
            if (!a->isSeparator()) {
                if (!a->shortcut().isEmpty()) out << "shortcut!";
                if (!a->isEnabled() || !a->isVisible()) out << "hidden!";
            }
        }
        return out;
    };
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text() + "|" + a->objectName();
    QCOMPARE(bar, (QStringList{"&File|mnuFile", "&Window|mnuWindow", "&Help|mnuHelp"}));
    QCOMPARE(captions(w.mnuFile), QStringList{"E&xit|mnuExit"});
    QCOMPARE(captions(w.mnuWindow),
             (QStringList{"&Minimize|mnuMini", "-|mnuSep3", "Always on &Top|mnuStay"}));
    QCOMPARE(captions(w.mnuHelp),
             (QStringList{"&What's This?|mnuContents", "-|mnuSep1", "&Using Online Help|mnuGetHelp",
                          "&Feedback and Support|mnuFeedback", "-|mnuSep2",
                          "&About Vellacort T.Y.C. ...|mnuAbout"}));
    QVERIFY(w.mnuStay->isCheckable());
    // Already ticked before loading; loadStaysOnTopCentresAndFills() checks that loading then
    // really puts the window on top.
    QVERIFY(w.mnuStay->isChecked());
}

void tst_mainwindow::windowProperties()
{
    FakePlatform p;
    frmMain w(p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort Tile Yield Calculator"));
    QCOMPARE(w.centralWidget()->size(), QSize(278, 339));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The 339 pixels are the client area alone; the menu bar is added on top of it.
    QCOMPARE(w.height(), 339 + w.menuBar()->height());
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowSystemMenuHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    // River belongs to the window but is drawn above the Terrain frame.
    const QObjectList order = w.centralWidget()->children();
    // Qt draws later siblings over earlier ones. River lies within the frame's rectangle, so with
    // the order reversed the frame would cover it and take its clicks.
    QVERIFY(order.indexOf(w.chkRiver) > order.indexOf(w.Frame3));
    auto *line5 = w.findChild<LineControl *>("Line5");
    auto *line1 = w.findChild<LineControl *>("Line1");
    QVERIFY(line5 && line1);
    QCOMPARE(line5->colour(), QColor(128, 128, 128));
    QCOMPARE(line1->colour(), QColor(255, 255, 255));
    // The grey line is at the very top and the white one directly below it, which gives an
    // engraved edge under the menu bar.
    QCOMPARE(line5->y(), 0);
    QCOMPARE(line1->y(), 1);
    QVERIFY(line5->width() >= w.centralWidget()->width());
}

void tst_mainwindow::loadStaysOnTopCentresAndFills()
{
    FakePlatform p;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(w.Form_Load());
    QCOMPARE(p.stayOnTopCalls.size(), size_t(1));
    const auto &call = p.stayOnTopCalls[0];
    QCOMPARE(call.window, &w);
    QVERIFY(call.on);
    // Stay on top first, then centre (screen read before the form), then fill.
    QCOMPARE(p.events, (QStringList{"stayOnTop:on", "screenSize", "outerSize", "move"}));
    // The same results come from the rows of centerFormArithmetic_data(): (19200 - 4200) / 2 =
    // 7500 and (15360 - 5685) / 2 = 4837.5.
    QCOMPARE(p.moves[0], std::make_pair(7500.0, 4837.5));
    QStringList names;
    for (int i = 0; i < w.cboTerrain->count(); ++i)
        names << w.cboTerrain->itemText(i);
    QCOMPARE(names, (QStringList{"Desert    ", "Forest    ", "Glacier   ", "Grassland ",
                                 "Hills     ", "Jungle    ", "Mountains ", "Ocean     ",
                                 "Plains    ", "Swamp     ", "Tundra    "}));
    // The list is alphabetical while the records are not, so each entry carries its record number.
    // Ocean is at index 7 but in record 11, so the index cannot be used to find the record.
    QCOMPARE(w.cboTerrain->itemData(0).toInt(), 1);  // Desert is record 1
    QCOMPARE(w.cboTerrain->itemData(7).toInt(), 11); // Ocean is record 11
    QCOMPARE(w.cboTerrain->currentIndex(), -1);
    QCOMPARE(w.lstSpecials->count(), 0);
    for (QLabel *figure : w.lblTerrainFST)
        QCOMPARE(figure->text(), QStringLiteral("0"));
    QVERIFY(p.messages.empty());
}

void tst_mainwindow::loadWithoutTerrainFileEnds()
{
    FakePlatform p;
    // Special.dat alone is put in place, so loading has to stop at the terrain file.
    p.copyShippedFiles({"Special.dat"});
    frmMain w(p);
    QVERIFY(!w.Form_Load());
    // Compares from the beep onwards, leaving aside what loading did before it. The program must
    // end with code 1, and not before the message has been shown.
    QCOMPARE(p.events.mid(p.events.indexOf("beep")),
             (QStringList{"beep", "message:Missing TERRAIN.DAT", "end:1"}));
    const QString expected =
        "Can't find TERRAIN.DAT" + NL + NL +
        "You cannot proceed wihtout this file. Please locate it and try "
        "again. If you can't find it, try reinstalling from the original archive.";
    QCOMPARE(p.messages[0].prompt, expected);
    // The text is also left in the global Prompt, which must agree with what was shown.
    QCOMPARE(Prompt, expected);
    QCOMPARE(p.messages[0].icon, MessageIcon::Warning);
    QVERIFY(!w.isVisible());
    // A missing terrain file is reported to the user but not written to the error log.
    QVERIFY(p.readFile("Error.Log").isEmpty());
}

void tst_mainwindow::centerFormArithmetic_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("outer");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // Half of the space left over: (19200 - 4200) / 2 = 7500 and (15360 - 5700) / 2 = 4830.
    QTest::newRow("even") << QSizeF(19200, 15360) << QSizeF(4200, 5700) << 7500.0 << 4830.0;
    // (19200 - 4201) / 2 = 7499.5, so the division must not be done in whole numbers.
    QTest::newRow("odd gives half twips")
        << QSizeF(19200, 15360) << QSizeF(4201, 5685) << 7499.5 << 4837.5;
    // A form larger than the screen gets a negative position, (3000 - 4200) / 2 = -600, and is not
    // held at the screen's edge.
    QTest::newRow("wider than the screen")
        << QSizeF(3000, 2000) << QSizeF(4200, 5685) << -600.0 << -1842.5;
}

void tst_mainwindow::centerFormArithmetic()
{
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, outer);
    QFETCH(double, left);
    QFETCH(double, top);
    FakePlatform p;
    p.screenTwips = screen;
    p.outerTwips = outer;
    // A plain widget that is never shown will do, because the sizes come from the fake platform.
    QWidget form;
    CenterForm(p, &form);
    QCOMPARE(p.events, (QStringList{"screenSize", "outerSize", "move"}));
    // Halves have exact binary values, so the results can be compared without a tolerance.
    QCOMPARE(p.moves.at(0), std::make_pair(left, top));
}

void tst_mainwindow::captionFollowsWindowState()
{
    FakePlatform p;
    frmMain w(p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.mnuMini->trigger();
    QVERIFY(w.isMinimized());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort T.Y.C."));
    w.setWindowState(Qt::WindowNoState);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort Tile Yield Calculator"));
    // The window offers no maximise button, so the state is set from code. The short caption goes
    // with it just as with the minimised state.
    w.setWindowState(Qt::WindowMaximized);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort T.Y.C."));
}

void tst_mainwindow::captionHeldWhereMinimiseIsNotReported()
{
    // The Wayland platform reports the window normal right after the
    // request; the hold keeps it minimised until it has lost the activation
    // and got it back.
    FakePlatform p;
    frmMain w(p);
    installMinimisedHold(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.mnuMini->trigger();
    w.overrideWindowState(Qt::WindowNoState); // the platform's "normal"
    QVERIFY(w.isMinimized());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort T.Y.C."));
    // Still active from before the request: not yet restored.
    QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&w, &activate);
    QVERIFY(w.isMinimized());
    QCoreApplication::sendEvent(&w, &deactivate);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort T.Y.C."));
    QCoreApplication::sendEvent(&w, &activate);
    QVERIFY(!w.isMinimized());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort Tile Yield Calculator"));
    // Once released, the platform's reports count as they come.
    w.overrideWindowState(Qt::WindowNoState);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellacort Tile Yield Calculator"));
}

void tst_mainwindow::alwaysOnTopToggles()
{
    FakePlatform p;
    frmMain w(p);
    // The entry starts ticked, so the first click switches staying on top off and the second
    // switches it on again.
    w.mnuStay->trigger();
    QVERIFY(!w.mnuStay->isChecked());
    w.mnuStay->trigger();
    QVERIFY(w.mnuStay->isChecked());
    // Exactly two calls also shows that building the window makes none; the first call normally
    // comes from Form_Load().
    QCOMPARE(p.stayOnTopCalls.size(), size_t(2));
    QVERIFY(!p.stayOnTopCalls[0].on);
    QVERIFY(p.stayOnTopCalls[1].on);
    for (const auto &call : p.stayOnTopCalls)
        QCOMPARE(call.window, &w);
}

void tst_mainwindow::alwaysOnTopWithoutStacking()
{
    // A window system that cannot keep a window on top: the item is off and
    // says why, and the load asks for an ordinary window.
    FakePlatform p;
    p.stacking = false;
    p.copyShippedFiles();
    frmMain w(p);
    QVERIFY(!w.alwaysOnTop());
    QVERIFY(!w.mnuStay->isEnabled());
    QVERIFY(w.mnuStay->isCheckable());
    for (const QString &why :
         {w.mnuStay->statusTip(), w.mnuStay->whatsThis(), w.mnuStay->toolTip()})
        QVERIFY2(why.contains(QStringLiteral("Wayland")), qPrintable(why));
    QVERIFY(w.Form_Load());
    QCOMPARE(p.events, (QStringList{"stayOnTop:off", "screenSize", "outerSize", "move"}));
    // A disabled item cannot be chosen, by its access key or otherwise.
    w.mnuStay->trigger();
    QVERIFY(!w.mnuStay->isChecked());
    QCOMPARE(p.stayOnTopCalls.size(), size_t(1));
    // Where the window system can, nothing of this shows.
    FakePlatform x11;
    frmMain ordinary(x11);
    QVERIFY(ordinary.mnuStay->isEnabled());
    QVERIFY(ordinary.mnuStay->isChecked());
    QVERIFY(ordinary.mnuStay->whatsThis().isEmpty());
}

void tst_mainwindow::exitEnds()
{
    FakePlatform p;
    frmMain w(p);
    w.mnuExit->trigger();
    // Choosing Exit ends the program through the platform with code 0. The fake just records this,
    // so the test can go on.
    QCOMPARE(p.endedWith, 0);
}

void tst_mainwindow::isFormLoaded()
{
    // This also fails if a window from an earlier test is still alive, because the name is looked
    // up for the whole program.
    QVERIFY(!IsFormLoaded("frmMain"));
    {
        FakePlatform p;
        frmMain w(p);
        QVERIFY(IsFormLoaded("frmMain"));
        // The answer must depend on the name and not merely on some window existing.
        QVERIFY(!IsFormLoaded("frmNone"));
    }
    // Destroying the window at the end of the block must be enough for it to count as unloaded.
    QVERIFY(!IsFormLoaded("frmMain"));
}

void tst_mainwindow::listsAreNamedByTheirLabels()
{
    FakePlatform p;
    frmMain w(p);
    // The names equal the captions of Label1 and Label2, so a screen reader announces each list by
    // the text next to it.
    QCOMPARE(w.cboTerrain->accessibleName(), QStringLiteral("Type"));
    QCOMPARE(w.lstSpecials->accessibleName(), QStringLiteral("Special Resources"));
    // The window carries its own icon, however it was made.
    QVERIFY(!w.windowIcon().isNull());
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
