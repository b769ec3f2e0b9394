// Hostile license.txt and vellacort.hlp through the real windows: empty,
// NUL and undefined bytes, markup, 100 MiB of holes, something other than a
// file under the name, and files the user may not read.

#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/frmabout.h"
#include "help/helpfile.h"
#include "services/runtimeerror.h"
#include "tests/hostile/world.h"
#include "tests/support/fixtures.h"
#include "widgets/appearance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWhatsThis>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellacort;
using namespace vellacort::test;

namespace {

constexpr qsizetype kShownBytes = 256 * 1024;
const QString kCutNote =
    QStringLiteral("[The rest of license.txt is not shown here: the file is larger than 256 KiB.]");

QString licenceWarning()
{
    return describe(QStringLiteral("Vellacort T.Y.C."), MessageIcon::Warning,
                    QStringLiteral("Can't find LICENSE.TXT file!"));
}

// Starts the program: the About box with the licence. Returns the text the
// box holds; OK must then lead on to the main window.
QString startAndReadLicence(World &w, bool *mainWindowFollows)
{
    showStartupWindow(w.platform);
    frmAbout *about = findAbout();
    if (!about) return QStringLiteral("<no About box>");
    if (!QTest::qWaitForWindowExposed(about)) return QStringLiteral("<About box not shown>");
    const QString held = heldText(about->Text1);
    about->cmdOK->click();
    frmMain *main = findMainWindow();
    *mainWindowFollows = main && main->isVisible();
    return held;
}

// Asks for River's help topic through the window, with `fault` armed once
// the window is open.
QString helpTitleForRiver(World &w, const FaultyFileSystem::Fault *fault = nullptr)
{
    frmMain *main = openMainWindow(w.platform);
    if (!main) return QStringLiteral("<no main window>");
    if (fault) w.arm(*fault);
    main->mnuContents->trigger();
    QTest::mouseClick(main->chkRiver, Qt::LeftButton);
    if (main->chkRiver->isChecked()) return QStringLiteral("<the click operated River>");
    if (QWhatsThis::inWhatsThisMode()) return QStringLiteral("<still in help mode>");
    return shownHelpTitle(w, fault);
}

} // namespace

class tst_hostiletext : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyAppearance(*qApp); }
    void cleanup() { deleteAllWindows(); }

    void licenceFiles_data();
    void licenceFiles();
    void licenceOf100MiBIsCut();
    void licenceCutAtItsLimit_data();
    void licenceCutAtItsLimit();
    void helpFiles_data();
    void helpFiles();
    void unreadableFiles_data();
    void unreadableFiles();
};

void tst_hostiletext::licenceFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("loggedError"); // 0: nothing logged

    QTest::newRow("empty") << "bytes" << QByteArray() << QString() << QStringList() << 0;
    // Every byte is a Windows-1252 character, NUL and the undefined five
    // included; what is no valid UTF-8 is no concern of this code page.
    QTest::newRow("NUL and undefined bytes")
        << "bytes" << QByteArray("A\0B\x81\x8D\x8F\x90\x9D\xC3(\xFF\xFE\r\nz\0", 16)
        << QStringLiteral(u"A\u0000B\u0081\u008D\u008F\u0090\u009D\u00C3(\u00FF\u00FE\nz\u0000")
        << QStringList() << 0;
    QTest::newRow("markup") << "bytes" << QByteArray("<b>bold</b> &amp; <a href=\"x\">link</a>\r\n")
                            << QStringLiteral("<b>bold</b> &amp; <a href=\"x\">link</a>\n")
                            << QStringList() << 0;
    const QStringList reported = {
        reportMessage(ErrPathFileAccess, QStringLiteral("frmAbout(Form_Load)"))};
    QTest::newRow("a directory") << "directory" << QByteArray() << QStringLiteral("Text1")
                                 << reported << int(ErrPathFileAccess);
    // A FIFO would block a plain read until a writer came: it is refused at once.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << QStringLiteral("Text1") << reported
                            << int(ErrPathFileAccess);
    QTest::newRow("a link to /dev/zero")
        << "link to /dev/zero" << QByteArray() << QStringLiteral("Text1") << reported
        << int(ErrPathFileAccess);
    QTest::newRow("a dangling symlink")
        << "dangling symlink" << QByteArray() << QStringLiteral("Text1")
        << QStringList{licenceWarning()} << 0;
}

void tst_hostiletext::licenceFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    QFETCH(int, loggedError);

    World w;
    place(w, kLicenceFile, kind, bytes);
    bool mainWindowFollows = false;
    QCOMPARE(startAndReadLicence(w, &mainWindowFollows), shown);
    QCOMPARE(describeAll(w.platform), messages);
    QCOMPARE(w.logAfterSeed(), loggedError ? reportEntry(w.platform, std::int16_t(loggedError),
                                                         QStringLiteral("frmAbout(Form_Load)"))
                                           : QByteArray());
    QVERIFY(mainWindowFollows);
    QVERIFY(!w.platform.endedWith);
}

void tst_hostiletext::licenceOf100MiBIsCut()
{
    // 100 MiB of holes: the box shows the first 256 KiB (NUL characters here)
    // and a line saying the rest is not shown; that is all that is read.
    World w;
    place(w, kLicenceFile, QStringLiteral("sparse"), QByteArray::number(100 << 20));
    bool mainWindowFollows = false;
    QCOMPARE(startAndReadLicence(w, &mainWindowFollows),
             QString(kShownBytes, QChar(0)) + QStringLiteral("\n\n") + kCutNote);
    QCOMPARE(w.sizes.reads.filter(QStringLiteral("license.txt")),
             QStringList{QStringLiteral("license.txt 0+262144")});
    QVERIFY(w.platform.messages.empty());
    QVERIFY(mainWindowFollows);
}

void tst_hostiletext::licenceCutAtItsLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QByteArray full(kShownBytes, 'a');
    QTest::newRow("one byte under") << full.chopped(1) << QString::fromLatin1(full.chopped(1));
    QTest::newRow("at the limit") << full << QString::fromLatin1(full);
    QTest::newRow("one byte over")
        << full + 'b' << QString::fromLatin1(full) + QStringLiteral("\n\n") + kCutNote;
    // Cut between CR and LF: the line still ends once.
    QTest::newRow("cut inside CR LF")
        << full.chopped(1) + "\r\nrest"
        << QString::fromLatin1(full.chopped(1)) + QStringLiteral("\n\n") + kCutNote;
    QTest::newRow("cut after a line end")
        << full.chopped(2) + "\r\nrest"
        << QString::fromLatin1(full.chopped(2)) + QStringLiteral("\n\n") + kCutNote;
}

void tst_hostiletext::licenceCutAtItsLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    World w;
    place(w, kLicenceFile, QStringLiteral("bytes"), bytes);
    bool mainWindowFollows = false;
    QCOMPARE(startAndReadLicence(w, &mainWindowFollows), shown);
    QVERIFY(w.sizes.bytesAskedOf(kLicenceFile) <= kShownBytes);
    QVERIFY(w.platform.messages.empty());
}

void tst_hostiletext::helpFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << "bytes" << QByteArray() << "Help file damaged";
    QTest::newRow("NUL bytes") << "bytes" << QByteArray("[10] River\nx\0y\n", 15)
                               << "Help file damaged";
    QTest::newRow("not UTF-8") << "bytes" << QByteArray("[10] River\n\xFF\xFE\n")
                               << "Help file damaged";
    QTest::newRow("markup") << "bytes" << QByteArray("[10] <b>River</b>\n<i>text</i>\n")
                            << "<b>River</b>";
    QTest::newRow("100 MiB of holes")
        << "sparse" << QByteArray::number(100 << 20) << "Help file damaged";
    QTest::newRow("a directory") << "directory" << QByteArray() << "Help file unreadable";
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << "Help file unreadable";
    QTest::newRow("a link to /dev/zero")
        << "link to /dev/zero" << QByteArray() << "Help file unreadable";
    QTest::newRow("a dangling symlink")
        << "dangling symlink" << QByteArray() << "Help file missing";
}

void tst_hostiletext::helpFiles()
{
    // The popup says what is wrong; the click operates nothing, the mode
    // ends, no message box, nothing logged, and only a help file of sound
    // size is read at all.
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    World w;
    place(w, kHelpFile, kind, bytes);
    QCOMPARE(helpTitleForRiver(w), title);
    QVERIFY(w.platform.messages.empty());
    QCOMPARE(w.logAfterSeed(), QByteArray());
    QVERIFY(w.sizes.bytesAskedOf(kHelpFile) <= 256 * 1024);
}

void tst_hostiletext::unreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("byMode");
    for (const QString &file : {kTerrainFile, kSpecialFile, kLicenceFile, kHelpFile}) {
        QTest::addRow("%s, open fails with 70", qPrintable(file)) << file << false;
        QTest::addRow("%s, mode 000", qPrintable(file)) << file << true;
    }
}

void tst_hostiletext::unreadableFiles()
{
    // A file the user may not read is there, so it is no missing file: each
    // reader reports "Permission denied" and the program goes on.
    QFETCH(QString, file);
    QFETCH(bool, byMode);
    World w;
    const QByteArray path = QFile::encodeName(w.path(file));
    const FaultyFileSystem::Fault denied{FileOp::Open, file, 1, ErrPermissionDenied};
    if (byMode) {
        QVERIFY(::chmod(path.constData(), 0) == 0);
        if (::access(path.constData(), R_OK) == 0)
            QSKIP("running as root, the mode does not stop reading; the seam's error 70 stands "
                  "in for it");
    } else if (file != kHelpFile) {
        w.arm(denied);
    }

    QString procedure;
    if (file == kLicenceFile) {
        bool mainWindowFollows = false;
        QCOMPARE(startAndReadLicence(w, &mainWindowFollows), QStringLiteral("Text1"));
        QVERIFY(mainWindowFollows);
        procedure = QStringLiteral("frmAbout(Form_Load)");
    } else if (file == kHelpFile) {
        QCOMPARE(helpTitleForRiver(w, byMode ? nullptr : &denied),
                 QStringLiteral("Help file unreadable"));
    } else {
        frmMain *main = openMainWindow(w.platform);
        QVERIFY(main);
        if (file == kTerrainFile) {
            QCOMPARE(main->cboTerrain->count(), 0);
            procedure = QStringLiteral("FillTerrainCombo");
        } else {
            QVERIFY(pickTerrain(*main, paddedName(QStringLiteral("Plains"))));
            QCOMPARE(main->lstSpecials->count(), 0);
            QCOMPARE(figures(*main), QStringLiteral("1, 1, 0"));
            procedure = QStringLiteral("FillSpecialsList");
        }
    }
    const QStringList reported = procedure.isEmpty()
                                     ? QStringList()
                                     : QStringList{reportMessage(ErrPermissionDenied, procedure)};
    QCOMPARE(describeAll(w.platform), reported);
    QCOMPARE(w.logAfterSeed(), procedure.isEmpty()
                                   ? QByteArray()
                                   : reportEntry(w.platform, ErrPermissionDenied, procedure));
    QVERIFY(!w.platform.endedWith);
}

QTEST_MAIN(tst_hostiletext)
#include "tst_hostiletext.moc"
