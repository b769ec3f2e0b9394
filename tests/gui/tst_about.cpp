#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "dialogs/helpmenu.h"
#include "platform/centerform.h"
#include "services/runtimeerror.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/faultyfilesystem.h"
#include "tests/support/windowcleanup.h"
#include "widgets/appearance.h"
#include "widgets/captionfit.h"
#include "widgets/forms.h"
#include "widgets/linecontrol.h"
#include "widgets/programicon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vellacort;
using namespace vellacort::test;

namespace {

// Returns the first match, or null when there is none, which menuReleasesAndRestoresStayOnTop uses
// as proof that the box is gone. Hidden top-level widgets count too, so a box that was hidden but
// not yet deleted is still found.
frmAbout *findAbout()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<frmAbout *>(w)) return about;
    return nullptr;
}

// What the platform was asked, without the size queries of the centring.
QStringList actions(const QStringList &events)
{
    QStringList out;
    // Order and repeats are kept, so callers can compare the result with a full sequence such as
    // move, stayOnTop:on, move.
    for (const QString &e : events)
        if (e != QLatin1String("screenSize") && e != QLatin1String("outerSize")) out << e;
    return out;
}

// Cuts a log at CRLF. A terminated last line leaves an empty piece at the end, which is dropped:
// "a\r\nb\r\n" gives two lines, and an empty log gives none. A log with bare LF would come back as
// a single line, so the callers' check for seven lines covers the line endings as well.
QStringList logLines(const QByteArray &log)
{
    QStringList lines = QString::fromLatin1(log).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray shippedLicence()
{
    QFile f(shareDir() + QStringLiteral("/license.txt"));
    // Gives an empty array if the file cannot be opened. The search for "MIT License" in
    // startsAloneAndCentred keeps two empty texts from passing as equal there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Notes what the platform had been asked when a window hides.
class HideWatcher : public QObject {
public:
    // Keeps a reference to the event list, not a copy, so that entries added after construction
    // are seen. The list must therefore outlive the watcher.
    HideWatcher(QWidget *window, const QStringList &events) : m_events(events)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Copies the list at the moment of hiding. Once a non-empty copy is held, later Hide
        // events leave it alone.
        if (event->type() == QEvent::Hide && eventsAtHide.isEmpty()) eventsAtHide = m_events;
        // False passes the event on, so the window hides as it would without the watcher.
        return false;
    }
    QStringList eventsAtHide;

private:
    const QStringList &m_events;
};

// Presses OK of the About box that is about to open modally.
void pressOkWhenOpen(std::function<void(frmAbout *)> whileOpen = {})
{
    // A zero timer fires once an event loop runs. Call this before the action that opens the box:
    // that action blocks in the modal loop, and the loop then runs this lambda. The callback is
    // captured by value because this function has returned by then.
    QTimer::singleShot(0, [whileOpen] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        // Falls back to a search of the top-level widgets when the active modal widget is not an
        // About box. If that finds nothing either, the lambda returns without calling whileOpen or
        // clicking.
        if (!about) about = findAbout();
        if (!about) return;
        // Runs before the click, while the box still exists. Callers copy out what they need here,
        // since the box is gone once the menu action returns.
        if (whileOpen) whileOpen(about);
        about->cmdOK->click();
    });
}

} // namespace

class tst_about : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startUpGivesEveryWindowTheProgramsIcon();

    void controls_data();
    void controls();
    void fontsAndLines();
    void noCaptionIsClipped();
    void windowProperties_data();
    void windowProperties();
    void tabOrderAndFocus();
    void enterPressesOk_data();
    void enterPressesOk();
    void escapeAndCloseLeaveItOpen();

    void startsAloneAndCentred();
    void okShowsMainWindowThenCloses();
    void okWithoutTerrainFileEndsTheProgram();

    void licenceShownWholeAsPlainText_data();
    void licenceShownWholeAsPlainText();
    void missingLicenceWarnsOnce();
    void failingLicenceIsReported_data();
    void failingLicenceIsReported();
    void licenceThatIsAFolderIsReported();

    void menuReleasesAndRestoresStayOnTop_data();
    void menuReleasesAndRestoresStayOnTop();
    void menuReadsLicenceAfresh();
};

// Runs once before the first test, so the boxes are built under the program's own look when fonts,
// sizes and colours are measured.
void tst_about::initTestCase()
{
    applyAppearance(*qApp);
}

// Runs after each test and each data row, also when a check failed and the test returned early.
// Windows opened through the start-up code do not belong to the test function, and one left behind
// could be picked up by findAbout() or visibleWindows() in the next test.
void tst_about::cleanup()
{
    deleteAllWindows();
}

void tst_about::startUpGivesEveryWindowTheProgramsIcon()
{
    // The message boxes and any other window without an icon of its own
    // take the program's.
    QApplication::setWindowIcon(QIcon());
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    showStartupWindow(platform);
    QVERIFY(findAbout());
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(32).toImage(), programIcon().pixmap(32).toImage());
    QWidget box;
    QCOMPARE(box.windowIcon().pixmap(16).toImage(), programIcon().pixmap(16).toImage());
}

// The row name is the control's object name and is used to look it up. Positions and sizes are in
// twips. An empty text on a label row means that the text is not compared.
void tst_about::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const char *kind, QRect twips, const QString &text) {
        QTest::newRow(name) << QString(kind) << twips << text;
    };
    row("Image1", "QLabel", {180, 180, 480, 480}, QString());
    row("Label2", "QLabel", {810, 180, 2985, 285},
        QStringLiteral("Vellacort Tile Yield Calculator"));
    row("cmdOK", "QPushButton", {4500, 180, 1185, 375}, QStringLiteral("&OK"));
    row("Label3", "QLabel", {810, 450, 2985, 285},
        QStringLiteral("Version " VELLACORT_BUILT_VERSION));
    row("Label1", "QLabel", {810, 720, 2625, 465}, QString());
    row("Label5", "QLabel", {720, 1350, 4965, 285},
        QStringLiteral("By running this software, you agree with these terms and conditions:"));
    row("Text1", "QPlainTextEdit", {720, 1620, 4965, 2085}, QStringLiteral("Text1"));
    row("Label4", "QLabel", {720, 4050, 4965, 465}, QString());
}

void tst_about::controls()
{
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    FakePlatform platform;
    frmAbout box(platform, mainWindowLink(platform));
    QWidget *w = box.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QVERIFY(w->inherits(kind.toLatin1()));
    QCOMPARE(w->parentWidget(), &box);
    QCOMPARE(w->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    if (auto *label = qobject_cast<QLabel *>(w); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    // A caption shows as written, never as markup.
    if (auto *label = qobject_cast<QLabel *>(w); label && label->pixmap().isNull())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    if (auto *button = qobject_cast<QPushButton *>(w)) QCOMPARE(button->text(), text);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        // Before the load: the design's initial text.
        QCOMPARE(edit->toPlainText(), text);
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // No control of the box carries a help topic.
    QVERIFY(!w->property("helpTopic").isValid());
}

void tst_about::fontsAndLines()
{
    FakePlatform platform;
    frmAbout box(platform, mainWindowLink(platform));
    // Arial 9 pt bold is 12 px; everything else the dialog font, 11 px.
    QCOMPARE(QFontInfo(box.Label2->font()).family(), resolvedFamily(QStringLiteral("Arial")));
    QCOMPARE(box.Label2->font().pixelSize(), 12);
    QVERIFY(box.Label2->font().bold());
    for (QWidget *w : {static_cast<QWidget *>(box.Label1), static_cast<QWidget *>(box.Label3),
                       static_cast<QWidget *>(box.Label4), static_cast<QWidget *>(box.Label5),
                       static_cast<QWidget *>(box.Text1), static_cast<QWidget *>(box.cmdOK)}) {
        // QFontInfo reports the family really in use after substitution, whereas the font itself
        // would only repeat what was asked for.
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
        // Ten pixels is accepted as well as eleven. The lower bound also rejects a font sized in
        // points, for which pixelSize() is -1. The object name in the message tells which control
        // of the loop failed.
        QVERIFY2(w->font().pixelSize() <= 11 && w->font().pixelSize() >= 10,
                 qPrintable(w->objectName()));
        QVERIFY(!w->font().bold());
    }

    // Two etched separators: grey over white, from x 720 to 5670.
    const struct {
        // The y values are twips, like the design's. 1260 and 1275 are pixel rows 84 and 85, so
        // each grey line lies directly above its white one; the second pair is on rows 258 and
        // 259.
        QWidget *line;
        QColor colour;
        int y;
    } lines[] = {{box.Line5, QColor(128, 128, 128), 1260},
                 {box.Line1, QColor(255, 255, 255), 1275},
                 {box.Line2, QColor(128, 128, 128), 3870},
                 {box.Line3, QColor(255, 255, 255), 3885}};
    for (const auto &l : lines) {
        auto *line = dynamic_cast<LineControl *>(l.line);
        QVERIFY(line);
        QCOMPARE(line->colour(), l.colour);
        // The x range 720 to 5670 twips is pixels 48 to 378 with both ends included, hence the + 1
        // and a width of 331.
        QCOMPARE(line->geometry(), QRect(48, l.y / 15, 378 - 48 + 1, 1));
    }
    // Drawn: the pixels under each line carry its colour.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shot = box.grab().toImage();
    // Both end pixels and one between them are sampled, so a line drawn one pixel short fails.
    // Widget coordinates serve as image coordinates, which holds at a device pixel ratio of 1.
    for (const auto &l : lines)
        for (const int x : {48, 200, 378})
            QCOMPARE(shot.pixelColor(x, l.y / 15), l.colour);
    // The picture is the program's icon.
    QCOMPARE(box.Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(shareDir() + QStringLiteral("/icons/vellacort-32.png"))
                 .convertToFormat(QImage::Format_ARGB32));
}

// Lays each caption out again with the label's own font, alignment and wrapping, and compares the
// space needed with the space the label has.
void tst_about::noCaptionIsClipped()
{
    FakePlatform platform;
    frmAbout box(platform, mainWindowLink(platform));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (QLabel *label : {box.Label1, box.Label2, box.Label3, box.Label4, box.Label5}) {
        const QRect room = label->contentsRect();
        // Word wrap is a property of the label and not part of its alignment, so it has to be
        // added to the flags. Without it a two-line note would be measured as one long line and
        // fail.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        // The failure text gives both sizes, which shows whether the width or the height ran out.
        QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                                       .arg(label->objectName())
                                                       .arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(room.width())
                                                       .arg(room.height())));
    }
    // The two notes are two lines high, as designed.
    for (QLabel *label : {box.Label1, box.Label4}) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed =
            label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        // A height above that of a single line shows that the text really wraps on to a second
        // one.
        QVERIFY(needed.height() > label->fontMetrics().height());
    }
    QVERIFY(captionWidth(box.cmdOK) <= captionRoom(box.cmdOK));
    // The licence's lines fit the box without scrolling sideways.
    platform.copyShippedFiles({QStringLiteral("license.txt")});
    // The box was built and shown without its licence; loading it now, after the file is in place,
    // lets the text be laid out at its real size.
    box.Form_Load();
    // The scroll bar is always visible by policy, so its visibility says nothing. A maximum of 0
    // means there is nothing to scroll to.
    QCOMPARE(box.Text1->horizontalScrollBar()->maximum(), 0);
}

void tst_about::windowProperties_data()
{
    QTest::addColumn<bool>("owned");
    QTest::addColumn<int>("type");
    // At start-up the box has no owner and is a window of its own; opened
    // from the main window it is that window's dialog.
    QTest::newRow("start-up") << false << int(Qt::Window);
    QTest::newRow("from the main window") << true << int(Qt::Dialog);
}

void tst_about::windowProperties()
{
    QFETCH(bool, owned);
    QFETCH(int, type);
    FakePlatform platform;
    QWidget owner;
    frmAbout box(platform, mainWindowLink(platform), owned ? &owner : nullptr);
    QCOMPARE(box.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Vellacort T.Y.C."));
    const Qt::WindowFlags flags = box.windowFlags();
    // The type bits are compared as a whole because Qt::Dialog contains the Qt::Window bit.
    // Testing that bit alone could not tell the two rows apart.
    QCOMPARE(int(flags & Qt::WindowType_Mask), type);
    // This hint switches off the default title bar buttons, so only those asked for appear. The
    // loop below checks that none were, nor stay-on-top.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType none :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint, Qt::WindowStaysOnTopHint})
        QVERIFY(!flags.testFlag(none));
    // A fixed border around a 6330 x 4665 twip client area.
    QCOMPARE(box.minimumSize(), QSize(422, 311));
    // Equal minimum and maximum sizes are what stop the user from resizing the box: 6330 / 15 =
    // 422 and 4665 / 15 = 311.
    QCOMPARE(box.maximumSize(), QSize(422, 311));
    QCOMPARE(box.size(), QSize(422, 311));
}

void tst_about::tabOrderAndFocus()
{
    FakePlatform platform;
    frmAbout box(platform, mainWindowLink(platform));
    for (QWidget *label : {box.Label1, box.Label2, box.Label3, box.Label4, box.Label5, box.Image1})
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // OK holds the focus when the box opens; Tab goes to the licence and back,
    // both ways, past every label.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
    QStringList visited;
    // Two steps forwards, then two backwards. With only two stops in the ring, both directions
    // give Text1 and then cmdOK.
    for (const Qt::KeyboardModifier direction : {Qt::NoModifier, Qt::ShiftModifier})
        for (int i = 0; i < 2; ++i) {
            // The focus widget is asked for again at every step, as a real key would go to it. An
            // editable QPlainTextEdit takes Tab as text by default, so this also proves that Text1
            // lets Tab move the focus on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
            visited << QApplication::focusWidget()->objectName();
        }
    QCOMPARE(visited, (QStringList{"Text1", "cmdOK", "Text1", "cmdOK"}));
}

// Qt reports the main Enter key and the one on the keypad as different key codes, and the keypad
// one comes with its own modifier.
void tst_about::enterPressesOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void tst_about::enterPressesOk()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    FakePlatform platform;
    // The terrain file is needed too, because OK loads the main window, and that load ends the
    // program without it.
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    showStartupWindow(platform);
    // The pointer turns null when the box is deleted, which is how the last line sees it go.
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);
    QVERIFY(about->cmdOK->isDefault());
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    // Checked without waiting, because the main window loads inside the key press. The box is
    // deleted later from the event loop, so that check has to retry.
    QVERIFY(IsFormLoaded(QStringLiteral("frmMain")));
    QTRY_VERIFY(!about);
}

void tst_about::escapeAndCloseLeaveItOpen()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    showStartupWindow(platform);
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // close() returns false when the window refuses the close event.
    QVERIFY(!about->close()); // the window manager's close, Alt+F4
    // Carries out any deletion that Escape or the close might have queued. Without this the box
    // could look alive only because its deletion was still pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!IsFormLoaded(QStringLiteral("frmMain")));
    // Minimised by a window manager that offers it anyway: back at once.
    about->setWindowState(Qt::WindowMinimized);
    // The box restores itself only after the window state has changed, so the check retries while
    // events are processed.
    QTRY_VERIFY(!about->isMinimized());
    QVERIFY(about->isVisible());
}

// Covers the state right after start-up: the box is the only visible window, it is not modal, and
// the licence is already in it.
void tst_about::startsAloneAndCentred()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    // An outer size whose difference from the screen is odd, both ways.
    platform.outerTwips = QSizeF(422 * 15 + 2 * 15 + 15, 311 * 15 + 21 * 15 + 15);
    showStartupWindow(platform);

    frmAbout *about = findAbout();
    QVERIFY(about);
    QCOMPARE(visibleWindows(), QList<QWidget *>{about});
    QVERIFY(!about->isModal());
    QVERIFY(!IsFormLoaded(QStringLiteral("frmMain")));
    QVERIFY(IsFormLoaded(QStringLiteral("frmAbout")));
    // CenterForm's arithmetic on the outer size: halves are kept.
    QCOMPARE(platform.moves.size(), size_t(1));
    // In numbers: (19200 - 6375) / 2 = 6412.5 across and (15360 - 4995) / 2 = 5182.5 down.
    QCOMPARE(platform.moves[0].first, (1280 * 15 - platform.outerTwips.width()) / 2);
    QCOMPARE(platform.moves[0].second, (1024 * 15 - platform.outerTwips.height()) / 2);
    // Guards the test's own numbers. With an even difference there would be no half left to lose,
    // and rounding would go unnoticed.
    QCOMPARE(std::fmod(platform.moves[0].first, 1.0), 0.5);
    QCOMPARE(about->Text1->toPlainText(), licenceText(shippedLicence()));
    QVERIFY(about->Text1->toPlainText().contains(QLatin1String("MIT License")));
    // Nothing asked of the stacking yet: the main window is not there.
    QVERIFY(platform.stayOnTopCalls.empty());
    QCOMPARE(platform.beeps, 0);
    QVERIFY(platform.messages.empty());
}

void tst_about::okShowsMainWindowThenCloses()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    showStartupWindow(platform);
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);

    // The main window's load runs nested in OK: the box hides only after it.
    HideWatcher hidden(about, platform.events);
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    // The first move is the box centring itself at start-up. The stacking request and the second
    // move come from the main window's load, so finding them here proves that the load came before
    // the hide. An empty list would mean that the box had not hidden by the time the click
    // returned.
    QCOMPARE(actions(hidden.eventsAtHide),
             (QStringList{QStringLiteral("move"), QStringLiteral("stayOnTop:on"),
                          QStringLiteral("move")}));

    frmMain *main = nullptr;
    // The assignment is part of the condition, so main is null again after each widget of another
    // type, and stays null if no main window exists.
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((main = qobject_cast<frmMain *>(w))) break;
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(IsFormLoaded(QStringLiteral("frmMain")));
    // The load made it topmost and centred it; the box asked nothing more.
    QCOMPARE(platform.events.filter(QStringLiteral("stayOnTop")),
             QStringList{QStringLiteral("stayOnTop:on")});
    QCOMPARE(platform.stayOnTopCalls[0].window, main);
    QCOMPARE(main->cboTerrain->count(), 11); // every terrain of the shipped file
    // The box is hidden during the click but deleted only later, so this waits for the pointer to
    // clear.
    QTRY_VERIFY(!about);
    QCOMPARE(visibleWindows(), QList<QWidget *>{main});
}

void tst_about::okWithoutTerrainFileEndsTheProgram()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("license.txt")});
    showStartupWindow(platform);
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);
    about->cmdOK->click();
    // The first move is the box at start-up. The main window then asks to be on top and centres
    // itself before it finds the terrain file missing, beeps, reports it and ends with code 1. The
    // fake only records the end, so the test can carry on and look at what is left.
    QCOMPARE(actions(platform.events),
             (QStringList{QStringLiteral("move"), QStringLiteral("stayOnTop:on"),
                          QStringLiteral("move"), QStringLiteral("beep"),
                          QStringLiteral("message:Missing TERRAIN.DAT"), QStringLiteral("end:1")}));
    // The program has ended: the box is not closed after it, and the main
    // window never showed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(about);
    QVERIFY(!IsFormLoaded(QStringLiteral("frmMain")));
}

// Raw file bytes on the left, the text expected in the box on the right. Line ends become a single
// \n, blank lines and a final line end are kept, and markup characters are not interpreted.
void tst_about::licenceShownWholeAsPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CRLF lines") << QByteArray("one\r\ntwo\r\n\r\nthree")
                                << QStringLiteral("one\ntwo\n\nthree");
    QTest::newRow("LF lines") << QByteArray("one\ntwo\n") << QStringLiteral("one\ntwo\n");
    // The bytes 80, 93 and 94 are the euro sign and curly quotes in Windows-1252 but control
    // characters in Latin-1, so this row tells the two encodings apart. E9 is the same letter in
    // both.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 5 \x93quoted\x94")
                                  << QStringLiteral("Caf\u00e9 \u20ac 5 \u201cquoted\u201d");
    QTest::newRow("markup stays text") << QByteArray("<b>bold</b> &amp; <a href=x>y</a>")
                                       << QStringLiteral("<b>bold</b> &amp; <a href=x>y</a>");
    QTest::newRow("empty file") << QByteArray() << QString();
    // 5000 numbered lines come to 53890 bytes in the file. Numbering them makes a lost or repeated
    // stretch show up in the comparison.
    QByteArray big;
    for (int i = 0; i < 5000; ++i)
        big += "line " + QByteArray::number(i) + "\r\n";
    QString bigShown;
    for (int i = 0; i < 5000; ++i)
        bigShown += QStringLiteral("line %1\n").arg(i);
    QTest::newRow("long file, whole") << big << bigShown;
}

void tst_about::licenceShownWholeAsPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    FakePlatform platform;
    // The name is matched without regard to case.
    platform.writeFile(QStringLiteral("LICENSE.TXT"), bytes);
    frmAbout box(platform, mainWindowLink(platform));
    // Called directly on a box that is never shown, so neither a terrain file nor a main window is
    // needed.
    box.Form_Load();
    QCOMPARE(box.Text1->toPlainText(), shown);
    QCOMPARE(platform.beeps, 0);
    QVERIFY(platform.messages.empty());
}

// A licence that is simply not there gets a warning and leaves no Error.Log, unlike the failures
// in failingLicenceIsReported. The box stays usable with its initial text.
void tst_about::missingLicenceWarnsOnce()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat")});
    showStartupWindow(platform);
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);
    // The move comes first: the box has centred itself before it looks for the licence. One beep
    // and one message also rule out a second warning.
    QCOMPARE(actions(platform.events), (QStringList{QStringLiteral("move"), QStringLiteral("beep"),
                                                    QStringLiteral("message:Vellacort T.Y.C.")}));
    QCOMPARE(platform.messages[0].prompt, QStringLiteral("Can't find LICENSE.TXT file!"));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(about->Text1->toPlainText(), QStringLiteral("Text1"));
    QVERIFY(!QFile::exists(QDir(platform.dir()).filePath(QStringLiteral("Error.Log"))));
    QVERIFY(about->isVisible());
    // OK still leads on.
    about->cmdOK->click();
    QVERIFY(IsFormLoaded(QStringLiteral("frmMain")));
    QTRY_VERIFY(!about);
}

void tst_about::failingLicenceIsReported_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("textShown");
    // The text box keeps "Text1" unless the text was put in before the failure.
    QTest::newRow("open: permission denied")
        << int(FileOp::Open) << int(ErrPermissionDenied) << false;
    QTest::newRow("read: device I/O error") << int(FileOp::Read) << int(ErrDeviceIO) << false;
    QTest::newRow("close: device I/O error") << int(FileOp::Close) << int(ErrDeviceIO) << true;
}

// Lets the open, the read or the close of the licence fail, and checks the message, the log file,
// the text left in the box and that OK still works.
void tst_about::failingLicenceIsReported()
{
    QFETCH(int, op);
    QFETCH(int, error);
    QFETCH(bool, textShown);
    QTemporaryDir dir;
    // The faulty file system wraps the real one on a temporary folder, and the platform uses the
    // wrapper. They are declared in order of dependence, so they are destroyed in the reverse
    // order.
    DiskFileSystem disk(dir.path());
    FaultyFileSystem faulty(disk);
    // The fault has to be set before showStartupWindow, because the licence is read during that
    // call.
    faulty.failAt({FileOp(op), kLicenceFile, 1, std::int16_t(error)});
    FakePlatform platform(faulty);
    QFile::copy(shippedDir() + QStringLiteral("/license.txt"),
                dir.filePath(QStringLiteral("license.txt")));
    QFile::copy(shippedDir() + QStringLiteral("/Terrain.dat"),
                dir.filePath(QStringLiteral("Terrain.dat")));

    showStartupWindow(platform);
    QPointer<frmAbout> about = findAbout();
    QVERIFY(about);
    // Proves that the fault really struck, so that the row tests the operation it names.
    QVERIFY(faulty.faultHit());
    // The load's own beep, then the report's.
    QCOMPARE(actions(platform.events),
             (QStringList{QStringLiteral("move"), QStringLiteral("beep"), QStringLiteral("beep"),
                          QStringLiteral("message:Unanticipated Error!")}));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Critical);
    QVERIFY(platform.messages[0].prompt.contains(QStringLiteral("Procedure: frmAbout(Form_Load)")));
    QVERIFY(platform.messages[0].prompt.startsWith(
        QStringLiteral("Error #%1  [%2]").arg(error).arg(errorDescription(error))));

    QFile log(dir.filePath(QStringLiteral("Error.Log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = logLines(log.readAll());
    // Seven lines is one whole report, so a second report would fail here. Only the lines with
    // fixed or computed content are compared below.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[2], QStringLiteral("   Error #:  %1 ").arg(error));
    QCOMPARE(lines[3], QStringLiteral(" Error msg: ") + errorDescription(error));
    QCOMPARE(lines[4], QStringLiteral(" Procedure: frmAbout(Form_Load)"));
    // Zero marks the error as not fatal, which fits the box staying open and OK still leading to
    // the main window.
    QCOMPARE(lines[5], QStringLiteral("    Fatal?:  0 "));

    // In the close row the text is already in the box when the error comes, so it stays. In the
    // other two the error comes first and the initial text remains.
    QCOMPARE(about->Text1->toPlainText(),
             textShown ? licenceText(shippedLicence()) : QStringLiteral("Text1"));
    QVERIFY(about->isVisible());
    about->cmdOK->click();
    QVERIFY(IsFormLoaded(QStringLiteral("frmMain")));
}

void tst_about::licenceThatIsAFolderIsReported()
{
    // A licence that is there but cannot be read as a file, as on any disk.
    FakePlatform platform;
    QVERIFY(QDir(platform.dir()).mkdir(QStringLiteral("license.txt")));
    frmAbout box(platform, mainWindowLink(platform));
    box.Form_Load();
    // The same two beeps as for a failing read: one from the load, one from the report.
    QCOMPARE(platform.beeps, 2);
    QCOMPARE(platform.messages.size(), size_t(1));
    QCOMPARE(platform.messages[0].title, QStringLiteral("Unanticipated Error!"));
    const QStringList lines = logLines(platform.readFile(QStringLiteral("Error.Log")));
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[4], QStringLiteral(" Procedure: frmAbout(Form_Load)"));
    QCOMPARE(box.Text1->toPlainText(), QStringLiteral("Text1"));
}

void tst_about::menuReleasesAndRestoresStayOnTop_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::newRow("Always on Top checked") << true;
    QTest::newRow("Always on Top unchecked") << false;
}

void tst_about::menuReleasesAndRestoresStayOnTop()
{
    QFETCH(bool, stayOnTop);
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat"), QStringLiteral("license.txt")});
    auto *main = qobject_cast<frmMain *>(showMainWindow(platform));
    QVERIFY(main);
    // The item is checked after the load, so one trigger unchecks it for the second row. The next
    // line confirms the starting state of both rows.
    if (!stayOnTop) main->mnuStay->trigger();
    QCOMPARE(main->mnuStay->isChecked(), stayOnTop);
    // Drops what the load and the trigger recorded, so the lists below hold only what opening and
    // closing the box causes.
    platform.events.clear();
    platform.stayOnTopCalls.clear();

    QStringList whileOpen;
    bool modal = false;
    QWidget *parent = nullptr;
    pressOkWhenOpen([&](frmAbout *about) {
        // Copied while the box is open: at this point the release must have been recorded, but not
        // yet the restore.
        whileOpen = platform.events;
        modal = about->isModal() && about->isVisible();
        parent = about->parentWidget();
    });
    main->mnuAbout->trigger(); // returns when the box is gone

    // With the item unchecked there is nothing to release, and the expected list is empty both
    // during the showing and after it.
    const QStringList released =
        stayOnTop ? QStringList{QStringLiteral("stayOnTop:off")} : QStringList{};
    QCOMPARE(whileOpen.filter(QStringLiteral("stayOnTop")), released);
    QVERIFY(modal);
    QCOMPARE(parent, main);
    const QStringList calls =
        stayOnTop ? QStringList{QStringLiteral("stayOnTop:off"), QStringLiteral("stayOnTop:on")}
                  : QStringList{};
    // The whole sequence, now that the box is closed: off on the way in and on again on the way
    // out, or no request at all.
    QCOMPARE(platform.events.filter(QStringLiteral("stayOnTop")), calls);
    for (const auto &call : platform.stayOnTopCalls)
        QCOMPARE(call.window, main);
    // The box centred itself on its way in, and is gone.
    QCOMPARE(platform.events.count(QStringLiteral("move")), 1);
    QCOMPARE(findAbout(), nullptr);
    QVERIFY(main->isVisible());
}

// Opens the box three times from the same main window, with the licence file changed and then
// removed in between, to show that neither the file's text nor the user's typing is carried over.
void tst_about::menuReadsLicenceAfresh()
{
    FakePlatform platform;
    platform.copyShippedFiles({QStringLiteral("Terrain.dat")});
    platform.writeFile(QStringLiteral("license.txt"), "First licence.\r\n");
    auto *main = qobject_cast<frmMain *>(showMainWindow(platform));
    QVERIFY(main);

    QString first, second;
    pressOkWhenOpen([&](frmAbout *about) {
        first = about->Text1->toPlainText();
        // Text1 can be edited. If the box or its contents were reused, this typing could turn up
        // in the next showing.
        about->Text1->setPlainText(QStringLiteral("typed by the user"));
    });
    main->mnuAbout->trigger();
    platform.writeFile(QStringLiteral("license.txt"), "Second licence.\r\n");
    pressOkWhenOpen([&](frmAbout *about) { second = about->Text1->toPlainText(); });
    main->mnuAbout->trigger();

    QCOMPARE(first, QStringLiteral("First licence.\n"));
    QCOMPARE(second, QStringLiteral("Second licence.\n"));
    // Removed between showings: the warning, and the box still opens.
    QVERIFY(QFile::remove(QDir(platform.dir()).filePath(QStringLiteral("license.txt"))));
    QString third;
    pressOkWhenOpen([&](frmAbout *about) { third = about->Text1->toPlainText(); });
    main->mnuAbout->trigger();
    // The initial text, not "Second licence.", shows that this is a newly built box whose load
    // found no file.
    QCOMPARE(third, QStringLiteral("Text1"));
    QCOMPARE(platform.messages.back().prompt, QStringLiteral("Can't find LICENSE.TXT file!"));
}

// Supplies main() with a QApplication and runs the class. The moc include below is needed because
// a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(tst_about)
#include "tst_about.moc"
