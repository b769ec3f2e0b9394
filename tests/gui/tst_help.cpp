#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/contexthelp.h"
#include "dialogs/helpmenu.h"
#include "help/helpfile.h"
#include "platform/helppopup.h"
#include "platform/qtplatform.h"
#include "report/errorreport.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/screenreaderview.h"
#include "widgets/appearance.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QWhatsThis>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// Everything a click could operate on the main window, to compare before and
// after a click in context-help mode.
struct WindowState {
    // One entry per button of the window, in the order findChildren() gives them, so two lists can
    // be compared only when they come from the same window. Push buttons that cannot be checked
    // add a constant false.
    QList<bool> checks;
    int terrain;
    QList<int> specials;
    // Compared by address only; null when no widget of the application has the focus.
    QWidget *focus;
    // Compares member by member, so a field added here joins the before-and-after check by itself,
    // provided stateOf() fills it.
    bool operator==(const WindowState &) const = default;
};

// Only reads the window, so it may be called at any point of a test without disturbing what is
// being measured.
WindowState stateOf(frmMain *w)
{
    WindowState s;
    // The search is recursive, so boxes and radio buttons inside the frames are found along with
    // the window's direct children.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        s.checks << b->isChecked();
    s.terrain = w->cboTerrain->currentIndex();
    // The selection model does not sort its indexes; the rows are kept in the order it reports
    // them.
    for (const QModelIndex &i : w->lstSpecials->selectionModel()->selectedIndexes())
        s.specials << i.row();
    s.focus = QApplication::focusWidget();
    return s;
}

// The pieces of a message and what follows each: 0 nothing, 1 one NL, 2 two.
QString joined(const QList<std::pair<QString, int>> &pieces)
{
    QString text;
    // {{"a", 2}, {"b", 0}} gives "a", two NLs, then "b"; a count of 0 adds nothing, so the next
    // piece goes on in the same line.
    for (const auto &[piece, breaks] : pieces)
        text += piece + NL.repeated(breaks);
    return text;
}

// The double that records, with the real help popup beside it, read from the
// double's own folder.
class PopupPlatform : public FakePlatform {
public:
    void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) override
    {
        // Records the request first, so helpRequests is filled just as with the plain double; the
        // popup comes on top of that.
        FakePlatform::showHelpTopic(topic, globalPos, source);
        m_viewer.showHelpTopic(topic, globalPos, source);
    }

private:
    // The real platform with only its file access replaced, so that the popup's text comes from
    // the folder the test filled and not from the working directory.
    class Viewer : public QtPlatform {
    public:
        explicit Viewer(FileSystem &files) : m_files(files) {}
        FileSystem &files() override { return m_files; }

    private:
        // Borrowed from the enclosing PopupPlatform, which outlives its viewer.
        FileSystem &m_files;
    };
    // The FakePlatform base is complete before this member is initialised, so files() can already
    // be called here.
    Viewer m_viewer{files()};
};

// Finds the popup by class name because QWhatsThat is internal to Qt and has no public header to
// cast with. Hidden widgets are passed over, since a closed popup can stay in the list until Qt
// deletes it. Returns null when none is showing.
QWidget *visiblePopup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() &&
            QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat"))
            return w;
    return nullptr;
}

} // namespace

class tst_help : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickShowsTopicAndOperatesNothing_data();
    void clickShowsTopicAndOperatesNothing();
    void rightClickPicksToo();
    void noPartOfTheRightClickReachesTheControl();
    void escapeEndsTheMode();
    void theModeLastsOneClick();
    void queryShowsWhereHelpIs_data();
    void queryShowsWhereHelpIs();

    void shiftF1ShowsTheFocusedControlsTopic_data();
    void shiftF1ShowsTheFocusedControlsTopic();
    void keysInTheModeOnlyAsk_data();
    void keysInTheModeOnlyAsk();
    void tabChoosesTheControlInTheMode();
    void keyboardHelpIsSpokenAndEscapeKeepsTheFocus();

    void popupShowsFileTextAsPlainText();
    void popupFromTheRealPlatform();

    void messages_data();
    void messages();

private:
    // Returns null when the window could not be opened or did not appear on screen, so callers
    // check the result before going on.
    frmMain *openMainWindow();
    QStringList announced() const;
    // In the widget's own coordinates, as QTest::mouseClick expects.
    QPoint centreOf(QWidget *w) const { return w->rect().center(); }

    // Has to outlive m_window, which is opened on a reference to it.
    std::unique_ptr<FakePlatform> m_platform;
    // Becomes null by itself if the window is destroyed during a test, so the delete in cleanup()
    // cannot hit it twice; it is also null in tests that open no window.
    QPointer<frmMain> m_window;
};

void tst_help::initTestCase()
{
    // Done once, because the application object is shared by all the tests of this program.
    applyAppearance(*qApp);
}

void tst_help::init()
{
    // A new double for each row lets the tests expect exact counts, such as one help request,
    // without subtracting what earlier rows left.
    m_platform = std::make_unique<FakePlatform>();
    m_platform->copyShippedFiles();
}

void tst_help::cleanup()
{
    // The mode belongs to the whole application and not to the window. A check that fails midway
    // returns with the mode still on, and the next test's first click would then be taken as a
    // question.
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
    // Before the platform, which the window may still use while it is being destroyed.
    delete m_window;
    m_platform.reset();
}

frmMain *tst_help::openMainWindow()
{
    // The cast gives null for a window of another type, and the function then returns null without
    // waiting.
    m_window = qobject_cast<frmMain *>(showMainWindow(*m_platform));
    if (m_window) {
        // Activation is only requested here, and the wait below is for the window to be exposed.
        // Tests that depend on it being active wait for that themselves.
        m_window->activateWindow();
        if (!QTest::qWaitForWindowExposed(m_window)) return nullptr;
    }
    return m_window;
}

// The texts alone, in the order in which they were announced.
QStringList tst_help::announced() const
{
    QStringList texts;
    for (const FakePlatform::Announcement &a : m_platform->announcements)
        texts << a.text;
    return texts;
}

void tst_help::clickShowsTopicAndOperatesNothing_data()
{
    // The columns come before the rows, and each row must supply its values in this order and with
    // these types. The target is an object name, looked up with findChild(), so the index in
    // parentheses is part of it.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("topic");
    // The label "Type" and the list it names share a topic; a click on a
    // frame's own background shows the frame's topic.
    QTest::newRow("cmdCheckAll") << "cmdCheckAll" << 8;
    QTest::newRow("cmdClearAll") << "cmdClearAll" << 7;
    QTest::newRow("chkRiver") << "chkRiver" << 10;
    QTest::newRow("chkPolluted") << "chkPolluted" << 3;
    QTest::newRow("Label1 (Type)") << "Label1" << 2;
    QTest::newRow("cboTerrain") << "cboTerrain" << 2;
    QTest::newRow("Label2") << "Label2" << 4;
    QTest::newRow("lstSpecials") << "lstSpecials" << 4;
    QTest::newRow("optGov(0)") << "optGov(0)" << 5;
    QTest::newRow("optGov(2)") << "optGov(2)" << 5;
    QTest::newRow("fraGov") << "fraGov" << 5;
    for (const char *box : {"chkIMR(0)", "chkIMR(1)", "chkIMR(2)", "chkFixed(0)", "chkFixed(1)",
                            "chkFixed(2)", "chkFixed(3)", "chkFixed(4)"})
        QTest::newRow(box) << box << 6;
    QTest::newRow("Frame1") << "Frame1" << 6;
    QTest::newRow("Label9 (Food)") << "Label9" << 9;
    QTest::newRow("lblTerrainFST(2)") << "lblTerrainFST(2)" << 9;
    // No topic: the Terrain frame and the window's background.
    QTest::newRow("Frame3") << "Frame3" << 0;
    QTest::newRow("client") << "client" << 0;
}

void tst_help::clickShowsTopicAndOperatesNothing()
{
    QFETCH(QString, target);
    QFETCH(int, topic);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    // A terrain with its specials listed and one of them chosen, so that a
    // click on the list would change something if it got through.
    QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    // Guards the lines below: the last row and item 0 exist only when the terrain has specials.
    QVERIFY(w->lstSpecials->count() > 0);
    // The last row is chosen while the click goes to the first. With three specials, row 2 is
    // current and a click that got through would move the choice to row 0, which stateOf() would
    // show.
    w->lstSpecials->setCurrentRow(w->lstSpecials->count() - 1);
    // Puts the focus on a known control, so that a click which moved it elsewhere would show in
    // the comparison.
    w->cboTerrain->setFocus();

    QWidget *widget = w->findChild<QWidget *>(target);
    QVERIFY(widget);
    QWidget *clicked = widget;
    QPoint at = centreOf(widget);
    // A list receives its mouse events in its viewport, and visualItemRect() is given in viewport
    // coordinates, so both the widget and the point change together.
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        clicked = list->viewport();
        at = list->visualItemRect(list->item(0)).center();
    } else if (qobject_cast<QGroupBox *>(widget) || target == QLatin1String("client")) {
        // Three pixels in from the left and bottom edges: in a frame 100 high, the point (3, 97).
        at = QPoint(3, widget->height() - 3); // the frame's own background
        // No child may lie at this point, or the click would ask for the child's topic instead of
        // the frame's.
        QCOMPARE(widget->childAt(at), nullptr);
    }

    // Taken after all the preparation and before the mode starts, so any difference later comes
    // from the mode or the click.
    const WindowState before = stateOf(w);
    // The spies are attached only now, so signals from choosing the terrain and the special are
    // not counted.
    QSignalSpy calculated(w, &frmMain::outputCalculated);
    QSignalSpy checkAll(w->cmdCheckAll, &QPushButton::clicked);
    QSignalSpy clearAll(w->cmdClearAll, &QPushButton::clicked);

    w->mnuContents->trigger();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(clicked, Qt::LeftButton, {}, at);

    // A request is expected even for topic 0. The size is checked before the element is read,
    // because a failed QCOMPARE leaves the function and so keeps the index valid.
    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    QCOMPARE(m_platform->helpRequests[0].topic, topic);
    // The request carries the screen position of the click itself, mapped from the widget that
    // received it, which for the list is the viewport.
    QCOMPARE(m_platform->helpRequests[0].globalPos, clicked->mapToGlobal(at));
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QCOMPARE(stateOf(w), before);
    QCOMPARE(calculated.size(), 0);
    QCOMPARE(checkAll.size() + clearAll.size(), 0);
    QCOMPARE(m_platform->beeps, 0);
    QVERIFY(m_platform->messages.empty());
}

void tst_help::rightClickPicksToo()
{
    frmMain *w = openMainWindow();
    QVERIFY(w);
    QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    // The chosen row is the one clicked below, so a right press that got through would leave
    // nothing selected.
    w->lstSpecials->setCurrentRow(0);
    QSignalSpy calculated(w, &frmMain::outputCalculated);

    // Out of the mode a right press clears the choice; in it, it only asks.
    w->mnuContents->trigger();
    QWidget *viewport = w->lstSpecials->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {},
                      w->lstSpecials->visualItemRect(w->lstSpecials->item(0)).center());

    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    QCOMPARE(m_platform->helpRequests[0].topic, 4);
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QCOMPARE(w->lstSpecials->selectedItems().size(), 1);
    QCOMPARE(calculated.size(), 0);
}

// The mouse events a widget receives, by type.
class MouseLog : public QObject {
public:
    explicit MouseLog(QWidget *widget) { widget->installEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            seen << QStringLiteral("press");
            break;
        case QEvent::MouseButtonRelease:
            seen << QStringLiteral("release");
            break;
        case QEvent::ContextMenu:
            seen << QStringLiteral("context menu");
            break;
        default:
            break;
        }
        return false;
    }
};

void tst_help::noPartOfTheRightClickReachesTheControl()
{
    // Through the window, as the window system delivers a click: the press,
    // the context menu the toolkit makes of it, and the release.
    frmMain *w = openMainWindow();
    QVERIFY(w);
    QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    QWidget *viewport = w->lstSpecials->viewport();
    const QPoint at =
        viewport->mapTo(w, w->lstSpecials->visualItemRect(w->lstSpecials->item(0)).center());
    MouseLog log(viewport);
    w->mnuContents->trigger();
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    QCOMPARE(log.seen, QStringList{});
    // Out of the mode the next right click reaches the list whole.
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    log.seen.sort();
    QCOMPARE(log.seen, (QStringList{"context menu", "press", "release"}));
}

void tst_help::escapeEndsTheMode()
{
    frmMain *w = openMainWindow();
    QVERIFY(w);
    w->mnuContents->trigger();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // Sent to the window and not to a control: leaving the mode does not depend on which control
    // has the focus.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QVERIFY(m_platform->helpRequests.empty());
    // The next click operates the box as usual.
    QTest::mouseClick(w->chkRiver, Qt::LeftButton, {}, centreOf(w->chkRiver));
    QVERIFY(w->chkRiver->isChecked());
}

void tst_help::theModeLastsOneClick()
{
    frmMain *w = openMainWindow();
    QVERIFY(w);
    w->mnuContents->trigger();
    QTest::mouseClick(w->chkRiver, Qt::LeftButton, {}, centreOf(w->chkRiver));
    // The first click was used up by the question, so the box is still clear and the mode is over.
    QVERIFY(!w->chkRiver->isChecked());
    QTest::mouseClick(w->chkRiver, Qt::LeftButton, {}, centreOf(w->chkRiver));
    QVERIFY(w->chkRiver->isChecked());
    // The second click reached the box and the output was worked out again, which the label shows.
    QCOMPARE(w->lblTerrainFST[2]->text(), QStringLiteral("2"));
    // Still the one request from the first click; the ordinary click added none.
    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    // A click on a place without a topic ends the mode too.
    w->mnuContents->trigger();
    QTest::mouseClick(w->Frame3, Qt::LeftButton, {}, QPoint(3, w->Frame3->height() - 3));
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    // The first request is still at the front, so the new one is read from the back.
    QCOMPARE(m_platform->helpRequests.back().topic, 0);
}

void tst_help::queryShowsWhereHelpIs_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("hasHelp");
    QTest::newRow("chkFixed(4)") << "chkFixed(4)" << true;
    QTest::newRow("Label11") << "Label11" << true;
    QTest::newRow("Frame3") << "Frame3" << false;
}

void tst_help::queryShowsWhereHelpIs()
{
    // The pointer shows the question mark over a part with a topic; the mode
    // asks with QueryWhatsThis as the pointer moves.
    QFETCH(QString, target);
    QFETCH(bool, hasHelp);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    QWidget *widget = w->findChild<QWidget *>(target);
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    // A new event counts as accepted, so the flag is cleared first; it can then be set only by
    // something that handles the query.
    query.setAccepted(false);
    QApplication::sendEvent(widget, &query);
    QCOMPARE(query.isAccepted(), hasHelp);
    // The query only asks whether there is help; it must not show any.
    QVERIFY(m_platform->helpRequests.empty());
}

void tst_help::shiftF1ShowsTheFocusedControlsTopic_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("topic");
    // The rows name controls that can take the focus, since the test requires the focus to arrive
    // there before it presses the key.
    QTest::newRow("cboTerrain") << "cboTerrain" << 2;
    QTest::newRow("lstSpecials") << "lstSpecials" << 4;
    QTest::newRow("chkPolluted") << "chkPolluted" << 3;
    QTest::newRow("chkIMR(1)") << "chkIMR(1)" << 6;
    QTest::newRow("chkFixed(4)") << "chkFixed(4)" << 6;
    QTest::newRow("cmdClearAll") << "cmdClearAll" << 7;
    QTest::newRow("cmdCheckAll") << "cmdCheckAll" << 8;
    QTest::newRow("optGov(1)") << "optGov(1)" << 5;
    QTest::newRow("chkRiver") << "chkRiver" << 10;
}

void tst_help::shiftF1ShowsTheFocusedControlsTopic()
{
    QFETCH(QString, control);
    QFETCH(int, topic);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    // Fills the list of specials, so that it has a row to choose and something to lose.
    QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    w->lstSpecials->setCurrentRow(0);
    auto *focused = w->findChild<QWidget *>(control);
    QVERIFY(focused);
    focused->setFocus();
    // QApplication::focusWidget() reports only the focus of the active window, so this also
    // confirms that the window became active.
    QCOMPARE(QApplication::focusWidget(), focused);
    // Taken after setFocus(), because the focus is part of the state compared.
    const WindowState before = stateOf(w);
    QSignalSpy calculated(w, &frmMain::outputCalculated);

    QTest::keyClick(focused, Qt::Key_F1, Qt::ShiftModifier);

    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    QCOMPARE(m_platform->helpRequests[0].topic, topic);
    // With no pointer position to go by, the request names the control it was made for.
    QCOMPARE(m_platform->helpRequests[0].source, focused);
    // Beside the control, and the control keeps the focus and its state.
    QVERIFY(
        focused->rect().contains(focused->mapFromGlobal(m_platform->helpRequests[0].globalPos)));
    QCOMPARE(stateOf(w), before);
    QCOMPARE(calculated.size(), 0);
    // Shift+F1 answers at once and does not start the mode, so the next click works as usual.
    QVERIFY(!QWhatsThis::inWhatsThisMode());
}

void tst_help::keysInTheModeOnlyAsk_data()
{
    QTest::addColumn<int>("key");
    // Key and modifiers travel as plain int and are cast back to the Qt types where the key is
    // sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome"); // "help", "left" or "still on"
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << "help";
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "help";
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "help";
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << "help";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "left";
    // Keys that would operate a control do nothing while the mode is on.
    QTest::newRow("a letter") << int(Qt::Key_R) << 0 << "still on";
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "still on";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << "still on";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << int(Qt::AltModifier) << "still on";
}

void tst_help::keysInTheModeOnlyAsk()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    // The key goes to QApplication::focusWidget(), which is null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->cboTerrain, Qt::Key_Down);
    // With a terrain chosen and one box checked, a command that slipped through would have
    // something to change.
    w->chkIMR[0]->setChecked(true);
    // The box whose topic, 10, is expected when the outcome is "help".
    w->chkRiver->setFocus();
    const WindowState before = stateOf(w);
    QSignalSpy calculated(w, &frmMain::outputCalculated);
    // Watches pressed and not clicked: a button operated by its Alt key is pressed at once but
    // clicked only after a short delay, which could fall after the checks.
    QSignalSpy pressed(w->cmdCheckAll, &QPushButton::pressed);
    QSignalSpy cleared(w->cmdClearAll, &QPushButton::pressed);

    w->mnuContents->trigger();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // Said in words, once, for the window.
    QCOMPARE(m_platform->announcements.size(), size_t(1));
    QCOMPARE(m_platform->announcements[0].window, w);
    QVERIFY2(announced()[0].contains(QLatin1String("Escape")), qPrintable(announced()[0]));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Lets queued events run, so that a late effect of the key is seen by the checks below.
    QCoreApplication::processEvents();

    QCOMPARE(stateOf(w), before);
    QCOMPARE(calculated.size(), 0);
    QCOMPARE(pressed.size() + cleared.size(), 0);
    // Both "help" and "left" end the mode; only "still on" leaves it running.
    QCOMPARE(QWhatsThis::inWhatsThisMode(), outcome == QLatin1String("still on"));
    if (outcome == QLatin1String("help")) {
        QCOMPARE(m_platform->helpRequests.size(), size_t(1));
        QCOMPARE(m_platform->helpRequests[0].topic, 10);
    } else {
        // Reached for "left" as well as "still on": neither asks for a topic.
        QVERIFY(m_platform->helpRequests.empty());
    }
}

void tst_help::tabChoosesTheControlInTheMode()
{
    frmMain *w = openMainWindow();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cboTerrain->setFocus();
    w->mnuContents->trigger();
    // Each key is sent to the control that has the focus at that moment. The path is cboTerrain,
    // lstSpecials, back to cboTerrain, then chkRiver.
    QTest::keyClick(w->cboTerrain, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->lstSpecials);
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair.
    QTest::keyClick(w->lstSpecials, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(w->cboTerrain, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->chkRiver);
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // Space would normally check the box; in the mode it asks for topic 10 and the box stays
    // clear.
    QTest::keyClick(w->chkRiver, Qt::Key_Space);
    QCOMPARE(m_platform->helpRequests.size(), size_t(1));
    QCOMPARE(m_platform->helpRequests[0].topic, 10);
    QVERIFY(!w->chkRiver->isChecked());
    // The focus stays where Tab put it.
    QCOMPARE(QApplication::focusWidget(), w->chkRiver);
}

void tst_help::keyboardHelpIsSpokenAndEscapeKeepsTheFocus()
{
    // The real popup, which no screen reader can see: its text is announced
    // to the screen reader instead.
    auto platform = std::make_unique<PopupPlatform>();
    platform->copyShippedFiles();
    platform->copyShippedFiles({QStringLiteral("vellacort.hlp")});
    m_platform = std::move(platform);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->chkRiver->setFocus();
    const QSize drawn = w->size();
    const QList<QAccessible::Role> reviewedBefore = test::reviewedRoles(w);

    QTest::keyClick(w->chkRiver, Qt::Key_F1, Qt::ShiftModifier);
    QWidget *popup = visiblePopup();
    QVERIFY(popup);
    const QString text = helpSpokenText(helpTopicToShow(m_platform->files(), 10));
    QVERIFY(text.startsWith(QLatin1String("River\n")));
    QStringList notes;
    for (QAccessibleInterface *iface : test::accessiblesIn(w, false))
        if (iface->role() == QAccessible::Notification) {
            notes << iface->text(QAccessible::Name);
            QVERIFY(!iface->state().invisible);
            QCOMPARE(iface->parent()->role(), QAccessible::StatusBar);
        }
    // Qt 6.8 announces through an event of its own, which needs the real bus
    // to be seen (the speech test); before it a notification object speaks.
    QCOMPARE(notes, QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? QStringList() : QStringList{text});
    // Nothing of it is drawn or met in a review of the window.
    QCOMPARE(w->size(), drawn);
    QCOMPARE(test::reviewedRoles(w), reviewedBefore);
    QVERIFY(!reviewedBefore.contains(QAccessible::StatusBar));
    QVERIFY(!reviewedBefore.contains(QAccessible::Notification));

    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!visiblePopup());
    QCOMPARE(QApplication::focusWidget(), w->chkRiver);
    QVERIFY(!w->chkRiver->isChecked());
}

void tst_help::popupShowsFileTextAsPlainText()
{
    // Whatever the help file holds reaches the reader as written: markup and
    // entities included, nothing interpreted or lost.
    const HelpTopic topic{QStringLiteral("<b>Bold</b> & <i>title</i>"),
                          QStringLiteral("Line <img src=\"x.png\"> one\n- item &amp; two\n\n"
                                         "<a href=\"https://example.invalid/\">link</a>")};
    // Parses the popup's rich text as Qt does, so toPlainText() gives what a reader would see.
    QTextDocument doc;
    doc.setHtml(helpPopupText(topic));
    // A blank line in the file comes back as a single paragraph break, so "two", two line breaks
    // and "<a" are expected with only one break between them. Everything else must match character
    // for character.
    QCOMPARE(doc.toPlainText(),
             topic.title + QLatin1Char('\n') +
                 QString(topic.text).replace(QStringLiteral("\n\n"), QStringLiteral("\n")));
    // toHtml() writes literal angle brackets as entities, so "<img" could appear only if the
    // markup had been turned into a real image; the same goes for the link below.
    QVERIFY(!doc.toHtml().contains(QLatin1String("<img")));
    QVERIFY(!doc.toHtml().contains(QLatin1String("<a ")));
}

void tst_help::popupFromTheRealPlatform()
{
    // The real help viewer reads the working directory's help file at the
    // moment of the click and shows it in a popup beside the pointer.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_platform->dir()));
    QtPlatform real;
    QWidget anchor;
    anchor.resize(100, 100);
    // Gives the popup a real, exposed widget to belong to and a screen position to be placed by.
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    const auto popup = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() &&
                QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat"))
                return w;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QWidget *>(nullptr);
    };
    const QPoint at = anchor.mapToGlobal(QPoint(50, 50));
    real.showHelpTopic(10, at, &anchor);
    QWidget *shown = popup();
    // Put back before the popup is checked, because a failed check returns at once.
    QDir::setCurrent(previous);
    QVERIFY(shown);
    // Just below the pointer, spanning it.
    const QRect g = shown->geometry();
    // With the pointer at (400, 300), the popup must start between y 300 and 329, and its left and
    // right edges must lie on either side of x 400 or on it.
    QVERIFY2(g.left() <= at.x() && at.x() <= g.right() && g.top() >= at.y() &&
                 g.top() < at.y() + 30,
             qPrintable(QStringLiteral("popup at %1,%2").arg(g.x()).arg(g.y())));
    // The popup is not a local object, so it is closed here before the anchor goes out of scope.
    QWhatsThis::hideText();
}

void tst_help::messages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The comparison is exact, so spaces at the ends of pieces count: the first piece ends with a
    // space and a 0 because the sentence runs on into the next one.
    QTest::newRow("Using Online Help")
        << "mnuGetHelp"
        << "Using Online Help"
        << joined({{"1. Select the 'What's This?' menu item from the 'Help' ", 0},
                   {"menu and a question mark will appear next to the mouse cursor.", 2},
                   {"2. Now, click on the area of the main window that you need help with!", 2},
                   {"See the README file for detailed information.", 0}});
    QTest::newRow("Feedback and Support")
        << "mnuFeedback"
        << "Feedback and Support"
        << joined({{"If you have any questions or comments, please feel free", 1},
                   {"to send e-mail to:", 2},
                   {"vellacort-support@users.noreply.vellacort.example", 2},
                   {"Keep in mind that Vellacort T.Y.C. is provided gratuitously", 1},
                   {"and therefore I cannot be relied upon to provide timely", 1},
                   {"(or any!) technical support.", 2},
                   {"Whatever support I provide will be done solely via e-mail.", 2},
                   {"Reporting Bugs", 2},
                   {"If you encounter 'unanticipated' errors, you will receive", 1},
                   {"a message noting the error #, error description and the", 1},
                   {"procedure name where the error occurred. This data will be", 1},
                   {"written to a file called ERROR.LOG. You may send this file", 1},
                   {"to me via e-mail attachment with a brief explanation of", 1},
                   {"what you were doing when the error occurred.", 2},
                   {"Thanks.", 0}});
}

void tst_help::messages()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, text);
    frmMain *w = openMainWindow();
    QVERIFY(w);
    // The menu items are found by object name, which lets one test body serve both rows.
    QAction *action = w->findChild<QAction *>(item);
    QVERIFY(action);
    // The same text every time, whatever Prompt held before: another message,
    // an error report.
    action->trigger();
    // Both messages are shown in turn, so whichever row is running, the other item's text has been
    // through Prompt before the second trigger.
    w->mnuGetHelp->trigger();
    w->mnuFeedback->trigger();
    ReportError(*m_platform, 57, QStringLiteral("Device I/O error"), QStringLiteral("X"), 0);
    // Read after the error report and before the last message, to tell the report's beep from any
    // the message might make.
    const int beepsBefore = m_platform->beeps;
    action->trigger();

    // The front is the message from the first trigger and the back the one from the last. Both are
    // taken after all the calls, when the container no longer grows.
    const auto &first = m_platform->messages.front();
    const auto &last = m_platform->messages.back();
    QCOMPARE(first.prompt, text);
    QCOMPARE(last.prompt, text);
    QCOMPARE(last.title, title);
    QCOMPARE(last.icon, MessageIcon::None);
    // Prompt is shared by the messages, and must hold exactly this text and nothing left over from
    // earlier ones.
    QCOMPARE(Prompt, text);
    QCOMPARE(m_platform->beeps, beepsBefore);
    QCOMPARE(beepsBefore, 1); // the error report's own
}

// Supplies main() with the application object the widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_help)
#include "tst_help.moc"
