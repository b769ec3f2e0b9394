// Walks every file operation of every path a user can start and fails each
// one in turn, through the real windows: each path is run once to record its
// calls, then rerun from scratch once per recorded call with that call
// failing. The outcome expected of each failure is derived from the rules
// the program keeps, not from a run of it.

#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/contexthelp.h"
#include "dialogs/frmabout.h"
#include "help/helpfile.h"
#include "report/errorreport.h"
#include "services/runtimeerror.h"
#include "tests/hostile/world.h"
#include "tests/support/fixtures.h"
#include "widgets/appearance.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

using namespace vellacort;
using namespace vellacort::test;

using Fault = FaultyFileSystem::Fault;

namespace {

// Each walk runs one Path without a fault in a fresh World, keeps the calls it made and the state
// lines it left, and turns the calls into test rows. A row then repeats the path in a new World
// with a single Fault armed and compares the Outcome with the one that expected() composes through
// Expect. State lines are compared by position, so run() and expected() must add the same lines in
// the same order. The last test covers the opposite case, controls that recalculate without a file
// call.
enum class Path { StartUp, TerrainChoice, AboutFromMenu, HelpTopic, Report };

// What the user saw and what the program left behind.
struct Outcome {
    QStringList messages; // "title [icon] prompt", NL shown as "|"
    int beeps = 0;
    // -1 means the program was not ended; run() fills in the same value when the platform holds no
    // exit code.
    int ended = -1;
    QByteArray logged; // what Error.Log holds after its earlier entries
    QStringList state; // the path's own observations, one per line
};

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Sorting both sides makes the comparison blind to the order a list shows: "b", "a" gives "a|b".
// expected() can therefore collect names in file order.
QString joined(const QStringList &list)
{
    return sorted(list).join(QLatin1Char('|'));
}

// The expectations, built from the rules.
struct Expect {
    // The clock has to be that of the World under test, because it goes into the expected log
    // entries.
    explicit Expect(const QDateTime &clock) : clock(clock) {}

    // A reported error leaves three traces: a beep, a message and a log entry. Callers that expect
    // less take it back afterwards, as the Report path does with the log.
    void report(std::int16_t number, const QString &procedure)
    {
        ++outcome.beeps;
        outcome.messages << reportMessage(number, procedure);
        outcome.logged += errorLogEntry(number, errorDescription(number), procedure, 0, clock);
    }
    // Unlike report(), this expects no log entry, but it does expect the program to end with an
    // exit code.
    void missingFile(const QString &upper)
    {
        ++outcome.beeps;
        outcome.messages << missingFileMessage(upper);
        outcome.ended = ExitMissingDataFile;
    }
    // The licence's loading: 53 warns, anything else is reported; the text
    // is in the box only when the failure came after it was put there.
    QString licence(const Fault &f)
    {
        // This beep comes on top of the one in report(), so a missing licence file expects one
        // beep and any other failure two.
        ++outcome.beeps;
        if (f.error == ErrFileNotFound)
            outcome.messages << describe(QStringLiteral("Vellacort T.Y.C."), MessageIcon::Warning,
                                         QStringLiteral("Can't find LICENSE.TXT file!"));
        else
            report(f.error, QStringLiteral("frmAbout(Form_Load)"));
        // Of the failures walked, only a failing close comes after the text was put in the box.
        // The other result is what licenceShown() makes of a box still holding "Text1".
        return f.op == FileOp::Close ? QStringLiteral("licence: shown")
                                     : QStringLiteral("licence: Text1");
    }

    QDateTime clock;
    Outcome outcome;
};

QString licenceShown(const frmAbout *about)
{
    const QString held = heldText(about->Text1);
    // Only the complete text counts as shown. Anything else is returned by its first 40
    // characters, so a partly filled box cannot pass and a mismatch stays readable.
    if (held == licenceText(shippedFile(kLicenceFile))) return QStringLiteral("licence: shown");
    return QStringLiteral("licence: ") + held.left(40);
}

QStringList calculationState(const frmMain &w)
{
    const YieldArray &t = w.tileData().TerrainFST;
    return {QStringLiteral("terrain: ") + w.cboTerrain->currentText(),
            QStringLiteral("specials: ") + joined(itemTexts(w.lstSpecials)),
            QStringLiteral("selected special: ") + selectedText(w.lstSpecials),
            QStringLiteral("figures: ") + figures(w),
            QStringLiteral("TerrainFST: %1 %2 %3").arg(t[0]).arg(t[1]).arg(t[2])};
}

// Positions in the list calculationState() returns. A line added or moved there needs the same
// change here, and everyCallFails() splits the recorded state on the count of five.
enum StateLine { TerrainLine, SpecialsLine, SelectedLine, FiguresLine, TerrainFSTLine };

// The terrain picked before the one under test, with two specials.
QString previousTerrainFor(const QString &target)
{
    const QList<TerrainRecord> terrains = shippedTerrains();
    // Picks the second shipped terrain, or the first when the second is the target, so the choice
    // under test is a real change.
    return terrains[target == terrains[1].Name ? 0 : 1].Name;
}

// A terrain whose Trade overflows as soon as River is checked.
QByteArray overflowingTerrains()
{
    // 32767 is the largest 16-bit signed value, so any addition to Trade overflows. The record
    // replaces the first shipped one and the rest follow unchanged; its last argument makes
    // special number 1 its first special.
    QByteArray bytes = encodeTerrainRecord(terrain(QStringLiteral("Flood"), {0, 0, 32767}, 1));
    bytes += shippedFile(kTerrainFile).mid(TerrainRecord::kLength);
    return bytes;
}

} // namespace

class tst_faultwalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyAppearance(*qApp); }
    void cleanup() { deleteAllWindows(); }

    void everyCallFails_data();
    void everyCallFails();
    void calculationsUseNoFile_data();
    void calculationsUseNoFile();

private:
    // Runs a path from scratch; with a fault, the fault is armed where the
    // path begins, after the windows it starts from are open.
    Outcome run(World &w, Path path, const QString &terrain, const Fault *fault);
    // before and clean matter only to TerrainChoice, where clean is the state after a choice
    // without a fault. The other paths spell out their whole state.
    Outcome expected(const QDateTime &clock, Path path, const QString &terrain, const Fault &fault,
                     const QStringList &before, const QStringList &clean);
};

Outcome tst_faultwalk::run(World &w, Path path, const QString &terrain, const Fault *fault)
{
    Outcome o;
    // Without a fault this still calls disarm(), which starts the call record afresh. Both runs
    // pass here at the same point, so the nth call counted in the record is the nth call met in
    // the rerun.
    const auto arm = [&] { fault ? w.arm(*fault) : w.disarm(); };
    const auto finish = [&] {
        o.messages = describeAll(w.platform);
        o.beeps = w.platform.beeps;
        o.ended = w.platform.endedWith.value_or(-1);
        o.logged = w.logAfterSeed();
        return o;
    };
    // Has to be written before the main window opens, since the terrain list is filled from this
    // file.
    if (path == Path::Report) w.writeFile(kTerrainFile, overflowingTerrains());

    if (path == Path::StartUp) {
        arm();
        showStartupWindow(w.platform);
        frmAbout *about = findAbout();
        // qFatal() stands in for QVERIFY here because run() returns a value and is also called
        // while the test rows are being built.
        if (!about) qFatal("no About box at start-up");
        o.state << licenceShown(about);
        about->cmdOK->click();
        frmMain *main = findMainWindow();
        o.state << (main && main->isVisible() ? QStringLiteral("main window shown")
                                              : QStringLiteral("no main window"));
        // Without a main window these two lines are left out, and expected() likewise stops after
        // "no main window".
        if (main)
            o.state << QStringLiteral("terrains: ") + joined(itemTexts(main->cboTerrain))
                    << QStringLiteral("terrain chosen: %1").arg(main->cboTerrain->currentIndex());
        return finish();
    }

    w.disarm();
    frmMain *main = openMainWindow(w.platform);
    if (!main) qFatal("the main window did not open");

    switch (path) {
    case Path::TerrainChoice: {
        // A terrain with a special chosen and River checked, so that what a
        // failed choice leaves on display is not the window's initial state.
        if (!pickTerrain(*main, previousTerrainFor(terrain))) qFatal("cannot pick a terrain");
        QTest::mouseClick(main->lstSpecials->viewport(), Qt::LeftButton, {},
                          main->lstSpecials->visualItemRect(main->lstSpecials->item(0)).center());
        clickWidget(main->chkRiver);
        // Taken before arming, so these five lines are the same with and without a fault. The five
        // taken after the choice follow them, ten in all.
        o.state << calculationState(*main); // before
        arm();
        if (!pickTerrain(*main, terrain)) qFatal("cannot pick %s", qPrintable(terrain));
        o.state << calculationState(*main);
        break;
    }
    case Path::AboutFromMenu: {
        arm();
        // Marks where this path's events begin, so that stacking changes made while the main
        // window opened are not counted.
        const qsizetype eventsBefore = w.platform.events.size();
        QString shown = QStringLiteral("licence: never shown");
        // Queued before the trigger because the box holds up trigger() until it is closed. The
        // lambda runs from the event loop meanwhile, reads the licence and clicks OK; if it finds
        // no box, "never shown" stays.
        QTimer::singleShot(0, [&] {
            if (frmAbout *about = findAbout()) {
                shown = licenceShown(about);
                about->cmdOK->click();
            }
        });
        main->mnuAbout->trigger();
        o.state << shown
                << QStringLiteral("stacking: ") + w.platform.events.mid(eventsBefore)
                                                      .filter(QStringLiteral("stayOnTop"))
                                                      .join(QLatin1Char(' '))
                << (main->isVisible() ? QStringLiteral("main window shown")
                                      : QStringLiteral("main window hidden"));
        break;
    }
    case Path::HelpTopic: {
        arm();
        main->mnuContents->trigger();
        // In help mode the click asks for the topic and must not toggle the box, which is why
        // River is expected unchecked and the mode off afterwards.
        QTest::mouseClick(main->chkRiver, Qt::LeftButton);
        o.state
            << QStringLiteral("popup: ") + shownHelpTitle(w, fault)
            << QStringLiteral("River: %1")
                   .arg(main->chkRiver->isChecked() ? "checked" : "unchecked")
            << QStringLiteral("help mode: %1").arg(QWhatsThis::inWhatsThisMode() ? "on" : "off");
        break;
    }
    case Path::Report: {
        if (!pickTerrain(*main, paddedName(QStringLiteral("Flood"))))
            qFatal("cannot pick the overflowing terrain");
        // Picking Flood has already read its files, so the calls from here on are those made to
        // log the overflow.
        arm();
        clickWidget(main->chkRiver);
        o.state << QStringLiteral("figures: ") + figures(*main);
        // The caller carries on: without River, and with the special, the
        // next calculations are whole again and report nothing.
        w.faulty.clearFault();
        // River is unchecked before the special is chosen; with it still checked, the new
        // calculation would overflow again. everyCallFails() asks faultHit() after this path
        // returns, so clearing the fault must leave that answer intact.
        clickWidget(main->chkRiver);
        QTest::mouseClick(main->lstSpecials->viewport(), Qt::LeftButton, {},
                          main->lstSpecials->visualItemRect(main->lstSpecials->item(0)).center());
        o.state << QStringLiteral("then: ") + figures(*main);
        break;
    }
    // Start-up has returned above; the case only keeps the switch complete.
    case Path::StartUp:
        break;
    }
    return finish();
}

Outcome tst_faultwalk::expected(const QDateTime &clock, Path path, const QString &terrain,
                                const Fault &f, const QStringList &before, const QStringList &clean)
{
    Expect e(clock);
    const QString file = f.file.toLower();
    switch (path) {
    case Path::StartUp: {
        QStringList names;
        for (const TerrainRecord &r : shippedTerrains().mid(0, kTerrainListLength))
            names << r.Name;
        QString licence = QStringLiteral("licence: shown");
        if (file == kLicenceFile) licence = e.licence(f);
        e.outcome.state << licence;
        if (file == QLatin1String("terrain.dat") && f.op == FileOp::Find) {
            // Whatever the error number, a failed look for the file at start-up counts as a
            // missing file.
            e.missingFile(QStringLiteral("TERRAIN.DAT"));
            e.outcome.state << QStringLiteral("no main window");
            break;
        }
        if (file == QLatin1String("terrain.dat")) {
            e.report(f.error, QStringLiteral("FillTerrainCombo"));
            // The entries added before the failure stay.
            const qsizetype listed = f.op == FileOp::Open   ? 0
                                     : f.op == FileOp::Read ? f.nth - 1
                                                            : names.size();
            names = names.mid(0, listed);
        }
        e.outcome.state << QStringLiteral("main window shown")
                        << QStringLiteral("terrains: ") + joined(names)
                        << QStringLiteral("terrain chosen: -1");
        break;
    }
    case Path::TerrainChoice: {
        // Starts from the fault-free result and puts back the lines the failure keeps from
        // changing. TerrainLine is never put back: the combo box shows the new choice even when
        // its record cannot be read.
        QStringList after = clean;
        if (file == QLatin1String("terrain.dat")) {
            e.report(f.error, QStringLiteral("GetTerrainRecord"));
            // The choice stops: list and figures keep what they showed; the
            // record is taken only when it was read whole.
            for (int line : {SpecialsLine, SelectedLine, FiguresLine})
                after[line] = before[line];
            // A failing close comes after the whole record was read, so TerrainFST already holds
            // the new terrain while the figures still show the old one.
            if (f.op != FileOp::Close) after[TerrainFSTLine] = before[TerrainFSTLine];
        } else if (f.op == FileOp::Find) {
            e.missingFile(QStringLiteral("SPECIAL.DAT"));
            // TerrainFSTLine is not among these: the terrain record was read before the specials
            // were looked for, so its new values stand.
            for (int line : {SpecialsLine, SelectedLine, FiguresLine})
                after[line] = before[line];
        } else {
            e.report(f.error, QStringLiteral("FillSpecialsList"));
            // Entries go in first special first; those added so far stay, and
            // the calculation runs all the same, with no special chosen.
            const QList<TerrainRecord> terrains = shippedTerrains();
            // Dereferenced without a check for the end, so terrain must be a shipped name; the
            // walk passes only those.
            const TerrainRecord record =
                *std::find_if(terrains.cbegin(), terrains.cend(),
                              [&](const TerrainRecord &r) { return r.Name == terrain; });
            // Record numbers start at 1, and a SecondSpecial of 0 means there is none. Plains has
            // 3 and 4, so indexes 2 and 3, Buffalo and Wheat; if the second read fails, only
            // Buffalo is listed.
            QStringList byColumn = {shippedSpecials()[record.FirstSpecial - 1].Name};
            if (record.SecondSpecial) byColumn << shippedSpecials()[record.SecondSpecial - 1].Name;
            const qsizetype listed = f.op == FileOp::Open   ? 0
                                     : f.op == FileOp::Read ? f.nth - 1
                                                            : byColumn.size();
            after[SpecialsLine] = QStringLiteral("specials: ") + joined(byColumn.mid(0, listed));
        }
        e.outcome.state << before << after;
        break;
    }
    case Path::AboutFromMenu:
        // The main window has to drop and regain its place on top even when the licence fails to
        // load.
        e.outcome.state << e.licence(f) << QStringLiteral("stacking: stayOnTop:off stayOnTop:on")
                        << QStringLiteral("main window shown");
        break;
    case Path::HelpTopic:
        // A help failure shows in the popup alone: no beep, message or log entry is expected.
        e.outcome.state << (f.error == ErrFileNotFound
                                ? QStringLiteral("popup: Help file missing")
                                : QStringLiteral("popup: Help file unreadable"))
                        << QStringLiteral("River: unchecked") << QStringLiteral("help mode: off");
        break;
    case Path::Report: {
        // The box is shown whatever the log does; only a failing close comes
        // after the entry went out whole.
        e.report(ErrOverflow, QStringLiteral("CalculateOutput"));
        // report() has added the entry, and it is taken back here for every failure but that of
        // the close.
        if (f.op != FileOp::Close) e.outcome.logged.clear();
        // Flood is 0, 0, 32767 and its special, Oasis, adds 3 Food.
        e.outcome.state << QStringLiteral("figures: 0, 0, 32767")
                        << QStringLiteral("then: 3, 0, 32767");
        break;
    }
    }
    return e.outcome;
}

Q_DECLARE_METATYPE(Path)

void tst_faultwalk::everyCallFails_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("terrain");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("clean");

    // Each code gets a row of its own because the outcome can depend on it: a licence that is not
    // found warns, while a device error is reported.
    const auto errorsFor = [](FileOp op) -> QList<int> {
        switch (op) {
        case FileOp::Find:
            return {ErrFileNotFound, ErrDeviceIO};
        case FileOp::Open:
            return {ErrFileNotFound, ErrPermissionDenied, ErrDeviceIO};
        case FileOp::Read:
            return {ErrDeviceIO, ErrInputPastEndOfFile};
        case FileOp::Write:
            return {ErrDeviceIO, ErrPermissionDenied};
        case FileOp::Close:
            return {ErrDeviceIO};
        case FileOp::Flush:
        case FileOp::Rename:
        case FileOp::Remove:
            break; // the window only reads and appends
        }
        return {};
    };
    const auto walk = [&](Path path, const QString &name, const QString &terrain) {
        QStringList calls, clean;
        {
            World w;
            const Outcome o = run(w, path, terrain, nullptr);
            calls = w.faulty.calls;
            clean = o.state;
            deleteAllWindows();
        }
        // A path without calls would add no rows and so seem to pass.
        if (calls.isEmpty())
            qFatal("path %s made no file call: %s", qPrintable(name), qPrintable(clean.join(";")));
        std::map<QString, int> seen;
        for (const QString &call : calls) {
            // Counts identical calls, so the third "read:terrain.dat" gets nth 3. The text before
            // the first colon is the operation, the rest the file.
            const int nth = ++seen[call];
            const QString opText = call.section(QLatin1Char(':'), 0, 0);
            const QString file = call.section(QLatin1Char(':'), 1);
            FileOp op = FileOp::Find;
            for (FileOp candidate :
                 {FileOp::Find, FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Close})
                if (opName(candidate) == opText) op = candidate;
            for (int error : errorsFor(op))
                QTest::addRow("%s / %s #%d / %d", qPrintable(name), qPrintable(call), nth, error)
                    << path << terrain << int(op) << file << nth << error << clean;
        }
    };
    walk(Path::StartUp, QStringLiteral("start-up"), {});
    for (const TerrainRecord &r : shippedTerrains().mid(0, kTerrainListLength))
        walk(Path::TerrainChoice, QStringLiteral("choice ") + r.Name.trimmed(), r.Name);
    walk(Path::AboutFromMenu, QStringLiteral("About box"), {});
    walk(Path::HelpTopic, QStringLiteral("help topic"), {});
    walk(Path::Report, QStringLiteral("report"), {});
}

void tst_faultwalk::everyCallFails()
{
    QFETCH(Path, path);
    QFETCH(QString, terrain);
    QFETCH(int, op);
    QFETCH(QString, file);
    QFETCH(int, nth);
    QFETCH(int, error);
    QFETCH(QStringList, clean);

    const Fault fault{FileOp(op), file, nth, std::int16_t(error)};
    World w;
    const Outcome got = run(w, path, terrain, &fault);
    // Without this, a rerun that took another course could pass without its failure ever having
    // happened.
    QVERIFY2(w.faulty.faultHit(), "the rerun never reached the call that was to fail");

    QStringList before, cleanAfter = clean;
    if (path == Path::TerrainChoice) {
        before = clean.mid(0, 5);
        cleanAfter = clean.mid(5);
    }
    const Outcome want = expected(w.platform.clock, path, terrain, fault, before, cleanAfter);

    // QCOMPARE leaves at the first mismatch, so what the user saw is checked ahead of the log and
    // the state.
    QCOMPARE(got.messages, want.messages);
    QCOMPARE(got.beeps, want.beeps);
    QCOMPARE(got.ended, want.ended);
    QCOMPARE(got.logged, want.logged);
    QCOMPARE(got.state, want.state);
}

void tst_faultwalk::calculationsUseNoFile_data()
{
    QTest::addColumn<QString>("control");
    // Apart from the two "special" entries, these are object names that findChild() looks up.
    for (const char *name :
         {"chkRiver", "chkPolluted", "optGov(0)", "optGov(2)", "chkIMR(0)", "chkIMR(1)",
          "chkIMR(2)", "chkFixed(0)", "chkFixed(1)", "chkFixed(2)", "chkFixed(3)", "chkFixed(4)",
          "cmdCheckAll", "cmdClearAll", "special", "special, right button"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_faultwalk::calculationsUseNoFile()
{
    // Every recalculation works from what the terrain choice read: none of
    // them touches a file, so none has a file operation to fail.
    QFETCH(QString, control);
    World w;
    frmMain *main = openMainWindow(w.platform);
    QVERIFY(main);
    QVERIFY(pickTerrain(*main, shippedTerrains()[1].Name));
    clickWidget(main->chkIMR[0]); // so that Clear All has a box to clear
    const QPoint firstSpecial =
        main->lstSpecials->visualItemRect(main->lstSpecials->item(0)).center();
    // The comma limits this to the right-button row, which needs a special already chosen before
    // the click under test.
    if (control.startsWith(QLatin1String("special,")))
        QTest::mouseClick(main->lstSpecials->viewport(), Qt::LeftButton, {}, firstSpecial);
    // Drops the calls made by opening the window and picking the terrain. The spy is likewise
    // created only now, so both see nothing but the control under test.
    w.disarm();
    QSignalSpy calculated(main, &frmMain::outputCalculated);

    if (control.startsWith(QLatin1String("special")))
        QTest::mouseClick(main->lstSpecials->viewport(),
                          control == QLatin1String("special") ? Qt::LeftButton : Qt::RightButton,
                          {}, firstSpecial);
    else
        clickWidget(main->findChild<QWidget *>(control));

    // Shows that the control did recalculate; otherwise an empty call list would prove nothing.
    QVERIFY(calculated.size() > 0);
    QCOMPARE(w.faulty.calls, QStringList());
    QVERIFY(w.platform.messages.empty());
}

QTEST_MAIN(tst_faultwalk)
#include "tst_faultwalk.moc"
