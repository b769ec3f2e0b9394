// An Error.Log that cannot take an entry (a directory, read-only, a full
// disk, a link to nowhere or to a device) or that ends in a torn entry, met
// by every procedure that reports: the report is still shown, nothing
// earlier in the log is lost, and the caller carries on.

#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "report/errorreport.h"
#include "services/runtimeerror.h"
#include "tests/hostile/world.h"
#include "tests/support/fixtures.h"
#include "widgets/appearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellacort;
using namespace vellacort::test;

namespace {

struct Trigger {
    std::int16_t error;
    QString then; // what the caller shows after carrying on
};

// Makes `procedure` report, through the windows; returns what the program
// shows once the caller carried on.
QString provoke(World &w, const QString &procedure)
{
    if (procedure == QLatin1String("frmAbout(Form_Load)")) {
        place(w, kLicenceFile, QStringLiteral("directory"));
        showStartupWindow(w.platform);
        findAbout()->cmdOK->click();
        frmMain *main = findMainWindow();
        return main && main->isVisible() ? QStringLiteral("main window shown")
                                         : QStringLiteral("no main window");
    }
    if (procedure == QLatin1String("FillTerrainCombo")) {
        w.writeFile(kTerrainFile, numberedTerrains(5));
        frmMain *main = openMainWindow(w.platform);
        return main ? QStringLiteral("listed %1").arg(main->cboTerrain->count())
                    : QStringLiteral("no main window");
    }
    QByteArray terrains = numberedTerrains(11);
    if (procedure == QLatin1String("FillSpecialsList"))
        terrains = encodeTerrainRecord(terrain(QStringLiteral("Void"), {4, 5, 6}, 0)) +
                   terrains.mid(TerrainRecord::kLength);
    if (procedure == QLatin1String("CalculateOutput"))
        terrains = encodeTerrainRecord(terrain(QStringLiteral("Flood"), {0, 0, 32767}, 1)) +
                   terrains.mid(TerrainRecord::kLength);
    w.writeFile(kTerrainFile, terrains);
    frmMain *main = openMainWindow(w.platform);
    if (!main) return QStringLiteral("no main window");
    if (procedure == QLatin1String("GetTerrainRecord")) {
        // The file shrinks while the program runs: the eleventh record is gone.
        w.writeFile(kTerrainFile, numberedTerrains(3));
        pickTerrain(*main, paddedName(QStringLiteral("T11")));
        const QString kept = figures(*main);
        pickTerrain(*main, paddedName(QStringLiteral("T02")));
        return kept + QStringLiteral(", then ") + figures(*main);
    }
    if (procedure == QLatin1String("FillSpecialsList")) {
        pickTerrain(*main, paddedName(QStringLiteral("Void")));
        return figures(*main);
    }
    pickTerrain(*main, paddedName(QStringLiteral("Flood")));
    clickWidget(main->chkRiver);
    return figures(*main);
}

const std::map<QString, Trigger> &triggers()
{
    static const std::map<QString, Trigger> all = {
        {QStringLiteral("frmAbout(Form_Load)"), {ErrPathFileAccess, "main window shown"}},
        {QStringLiteral("FillTerrainCombo"), {ErrInputPastEndOfFile, "listed 5"}},
        {QStringLiteral("GetTerrainRecord"), {ErrInputPastEndOfFile, "0, 0, 0, then 2, 0, 0"}},
        {QStringLiteral("FillSpecialsList"), {ErrBadRecordNumber, "4, 5, 6"}},
        {QStringLiteral("CalculateOutput"), {ErrOverflow, "0, 0, 32767"}},
    };
    return all;
}

} // namespace

class tst_hostilelog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyAppearance(*qApp); }
    void cleanup() { deleteAllWindows(); }

    void logThatCannotTakeAnEntry_data();
    void logThatCannotTakeAnEntry();
    void tornEntryStaysAndTheNextFollows_data();
    void tornEntryStaysAndTheNextFollows();
};

void tst_hostilelog::logThatCannotTakeAnEntry_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("procedure");
    const QStringList logs = {QStringLiteral("a directory"),
                              QStringLiteral("read-only (open fails with 70)"),
                              QStringLiteral("read-only, by mode"),
                              QStringLiteral("on a full disk (write fails with 57)"),
                              QStringLiteral("a dangling symlink"),
                              QStringLiteral("a symlink to /dev/full"),
                              QStringLiteral("a FIFO")};
    for (const QString &log : logs)
        for (const auto &[procedure, trigger] : triggers())
            QTest::addRow("%s, %s", qPrintable(log), qPrintable(procedure)) << log << procedure;
}

void tst_hostilelog::logThatCannotTakeAnEntry()
{
    QFETCH(QString, log);
    QFETCH(QString, procedure);
    const Trigger trigger = triggers().at(procedure);

    World w;
    const QString path = w.path(kErrorLogFile);
    const QByteArray logPath = QFile::encodeName(path);
    if (log == QLatin1String("a directory")) {
        place(w, kErrorLogFile, QStringLiteral("directory"));
    } else if (log.startsWith(QLatin1String("read-only (open"))) {
        w.arm({FileOp::Open, kErrorLogFile, 1, ErrPermissionDenied});
    } else if (log == QLatin1String("read-only, by mode")) {
        QVERIFY(::chmod(logPath.constData(), 0444) == 0);
        if (::access(logPath.constData(), W_OK) == 0)
            QSKIP("running as root, the mode does not stop writing; the seam's error 70 stands "
                  "in for it");
    } else if (log.startsWith(QLatin1String("on a full disk"))) {
        w.arm({FileOp::Write, kErrorLogFile, 1, ErrDeviceIO});
    } else if (log == QLatin1String("a dangling symlink")) {
        place(w, kErrorLogFile, QStringLiteral("dangling symlink"));
    } else if (log == QLatin1String("a FIFO")) {
        // Nobody reads it: an open that waited for a reader would hang here.
        place(w, kErrorLogFile, QStringLiteral("fifo"));
    } else {
        if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
        QFile::remove(path);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    }

    QCOMPARE(provoke(w, procedure), trigger.then);
    QCOMPARE(describeAll(w.platform), QStringList{reportMessage(trigger.error, procedure)});
    QVERIFY(!w.platform.endedWith);

    // Nothing was written, and nothing that was there is lost.
    const QFileInfo after(path);
    if (log == QLatin1String("a directory")) {
        QVERIFY(after.isDir());
        QVERIFY(QDir(path).isEmpty());
    } else if (log.startsWith(QLatin1String("a dangling"))) {
        QVERIFY(after.isSymLink());
        QVERIFY(!after.exists());
    } else if (log.contains(QLatin1String("/dev/full"))) {
        QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/full"));
    } else if (log == QLatin1String("a FIFO")) {
        QVERIFY(!after.isFile() && after.exists());
    } else {
        QCOMPARE(w.logAfterSeed(), QByteArray());
    }
}

void tst_hostilelog::tornEntryStaysAndTheNextFollows_data()
{
    QTest::addColumn<QString>("procedure");
    for (const auto &[procedure, trigger] : triggers())
        QTest::newRow(qPrintable(procedure)) << procedure;
}

void tst_hostilelog::tornEntryStaysAndTheNextFollows()
{
    // An entry cut off half-way (a full disk, a crash) is left as it is; the
    // next entry goes after it, and the earlier ones stay byte for byte.
    QFETCH(QString, procedure);
    const Trigger trigger = triggers().at(procedure);
    World w;
    const QByteArray torn = seedEntries().left(40);
    w.writeFile(kErrorLogFile, w.seed + torn);

    QCOMPARE(provoke(w, procedure), trigger.then);
    QCOMPARE(describeAll(w.platform), QStringList{reportMessage(trigger.error, procedure)});
    QCOMPARE(w.logAfterSeed(), torn + reportEntry(w.platform, trigger.error, procedure));
}

QTEST_MAIN(tst_hostilelog)
#include "tst_hostilelog.moc"
