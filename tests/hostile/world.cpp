#include "tests/hostile/world.h"

#include "app/frmmain.h"
#include "app/startup.h"
#include "dialogs/contexthelp.h"
#include "dialogs/frmabout.h"
#include "help/helpfile.h"
#include "platform/helppopup.h"
#include "report/errorreport.h"
#include "services/runtimeerror.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QWhatsThis>
#include <sys/stat.h>
#include <unistd.h>

namespace vellacort::test {

int ReadSizes::open(const QString &name, OpenMode mode)
{
    const int file = m_inner.open(name, mode);
    m_names[file] = name.toLower();
    return file;
}

QByteArray ReadSizes::read(int file, qint64 offset, qint64 count)
{
    reads << QStringLiteral("%1 %2+%3").arg(m_names[file]).arg(offset).arg(count);
    return m_inner.read(file, offset, count);
}

qint64 ReadSizes::bytesAskedOf(const QString &file) const
{
    qint64 total = 0;
    for (const QString &r : reads)
        if (r.section(QLatin1Char(' '), 0, 0) == file.toLower())
            total += r.section(QLatin1Char('+'), 1).toLongLong();
    return total;
}

QByteArray seedEntries()
{
    const QDateTime earlier(QDate(2025, 3, 4), QTime(5, 6, 7));
    return errorLogEntry(57, QStringLiteral("Device I/O error"), QStringLiteral("FillSpecialsList"),
                         0, earlier, QLocale::c()) +
           errorLogEntry(-5, QStringLiteral("Caf\u00e9 \u20ac 5"),
                         QStringLiteral("CalculateOutput"), 0, earlier.addSecs(61), QLocale::c());
}

World::World() : disk(tmp.path()), sizes(disk), faulty(sizes), platform(faulty), seed(seedEntries())
{
    for (const QString &name : {QStringLiteral("Terrain.dat"), QStringLiteral("Special.dat"),
                                QStringLiteral("license.txt"), QStringLiteral("vellacort.hlp")})
        writeFile(name, shippedFile(name));
    writeFile(QStringLiteral("Error.Log"), seed);
}

World::~World()
{
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
    QWhatsThis::hideText();
    deleteAllWindows();
}

QString World::path(const QString &name) const
{
    return QDir(tmp.path()).filePath(name);
}

void World::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(name));
}

QByteArray World::readFile(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void World::arm(const FaultyFileSystem::Fault &fault)
{
    faulty.failAt(fault);
    faulty.calls.clear();
    sizes.reads.clear();
}

void World::disarm()
{
    faulty.clearFault();
    faulty.calls.clear();
    sizes.reads.clear();
}

QByteArray World::logAfterSeed() const
{
    const QByteArray log = readFile(QStringLiteral("Error.Log"));
    if (!log.startsWith(seed)) return QByteArrayLiteral("<the earlier entries were damaged>");
    return log.mid(seed.size());
}

QString describe(const QString &title, MessageIcon icon, const QString &prompt)
{
    static const char *const icons[] = {"none", "warning", "critical"};
    return QStringLiteral("%1 [%2] %3")
        .arg(title, QLatin1String(icons[int(icon)]),
             QString(prompt).replace(NL, QStringLiteral("|")));
}

QString describe(const FakePlatform::Message &m)
{
    return describe(m.title, m.icon, m.prompt);
}

QStringList describeAll(const FakePlatform &platform)
{
    QStringList out;
    for (const FakePlatform::Message &m : platform.messages)
        out << describe(m);
    return out;
}

QString reportMessage(std::int16_t number, const QString &procedure)
{
    return describe(QStringLiteral("Unanticipated Error!"), MessageIcon::Critical,
                    errorReportText(number, errorDescription(number), procedure));
}

QByteArray reportEntry(const FakePlatform &platform, std::int16_t number, const QString &procedure)
{
    return errorLogEntry(number, errorDescription(number), procedure, 0, platform.clock);
}

QString missingFileMessage(const QString &upperName)
{
    return describe(QStringLiteral("Missing ") + upperName, MessageIcon::Warning,
                    QStringLiteral("Can't find ") + upperName + NL + NL +
                        QStringLiteral("You cannot proceed wihtout this file. Please locate it "
                                       "and try again. If you can't find it, try reinstalling "
                                       "from the original archive."));
}

void place(World &w, const QString &name, const QString &kind, const QByteArray &bytes)
{
    const QString path = w.path(name);
    QFile::remove(path);
    QDir().rmdir(path);
    bool done = false;
    if (kind == QLatin1String("bytes")) {
        w.writeFile(name, bytes);
        done = true;
    } else if (kind == QLatin1String("directory")) {
        done = QDir().mkdir(path);
    } else if (kind == QLatin1String("dangling symlink")) {
        done = ::symlink("no such folder/no such file", QFile::encodeName(path).constData()) == 0;
    } else if (kind == QLatin1String("link to /dev/zero")) {
        // Endless, and no ordinary file.
        done = ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0;
    } else if (kind == QLatin1String("fifo")) {
        done = ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    } else if (kind == QLatin1String("sparse")) {
        // Holes only: the size costs no disk and no memory unless read.
        w.writeFile(name, {});
        done = ::truncate(QFile::encodeName(path).constData(), bytes.toLongLong()) == 0;
    }
    if (!done) qFatal("cannot place a %s at %s", qPrintable(kind), qPrintable(name));
}

QString shownHelpTitle(World &w, const FaultyFileSystem::Fault *fault)
{
    if (w.platform.helpRequests.empty()) return QStringLiteral("<no help asked for>");
    QWidget *popup = visibleHelpPopup();
    if (!popup) return QStringLiteral("<no popup shown>");
    const QImage shown = popup->grab().toImage();
    // What the look-up gives, shown at the same place: the two pictures are
    // equal when the popup shows that text.
    FaultyFileSystem again(w.disk);
    if (fault) again.failAt(*fault);
    const FakePlatform::HelpRequest request = w.platform.helpRequests.back();
    const HelpTopic topic = helpTopicToShow(again, request.topic);
    QWhatsThis::hideText();
    QWhatsThis::showText(request.globalPos, helpPopupText(topic), request.source);
    QWidget *reference = visibleHelpPopup();
    const bool same = reference && reference->grab().toImage() == shown;
    QWhatsThis::hideText();
    return same ? topic.title : QStringLiteral("<not what the help file gives>");
}

frmMain *openMainWindow(Platform &platform)
{
    auto *w = qobject_cast<frmMain *>(showMainWindow(platform));
    if (!w) return nullptr;
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w) || !QTest::qWaitForWindowActive(w)) return nullptr;
    return w;
}

frmMain *findMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<frmMain *>(w)) return form;
    return nullptr;
}

frmAbout *findAbout()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<frmAbout *>(w)) return about;
    return nullptr;
}

namespace {

void mouseAt(QTest::MouseAction action, QWidget *target, Qt::MouseButton button, QPoint pos)
{
    QWidget *top = target->window();
    const QPoint at = target->mapTo(top, pos);
    if (action == QTest::MouseMove)
        QTest::mouseMove(top->windowHandle(), at);
    else
        QTest::mouseClick(top->windowHandle(), button, {}, at);
}

} // namespace

void clickWidget(QWidget *target, Qt::MouseButton button)
{
    mouseAt(QTest::MouseClick, target, button, target->rect().center());
}

bool pickTerrain(frmMain &w, const QString &text)
{
    QComboBox *combo = w.cboTerrain;
    const int row = combo->findText(text, Qt::MatchExactly);
    if (row < 0) return false;
    clickWidget(combo);
    QAbstractItemView *view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); })) return false;
    const QPoint at = view->visualRect(combo->model()->index(row, 0)).center();
    mouseAt(QTest::MouseMove, view->viewport(), Qt::NoButton, at);
    mouseAt(QTest::MouseClick, view->viewport(), Qt::LeftButton, at);
    return QTest::qWaitFor([view] { return !view->isVisible(); });
}

QWidget *visibleHelpPopup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() &&
            QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat"))
            return w;
    return nullptr;
}

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QString selectedText(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString figures(const frmMain &w)
{
    return QStringList{w.lblTerrainFST[0]->text(), w.lblTerrainFST[1]->text(),
                       w.lblTerrainFST[2]->text()}
        .join(QStringLiteral(", "));
}

QString heldText(const QPlainTextEdit *edit)
{
    QStringList lines;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join(QLatin1Char('\n'));
}

QByteArray shippedFile(const QString &name)
{
    QFile f(QDir(shippedDir()).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("no shipped %s", qPrintable(name));
    return f.readAll();
}

QList<TerrainRecord> shippedTerrains()
{
    const QByteArray bytes = shippedFile(QStringLiteral("Terrain.dat"));
    QList<TerrainRecord> records;
    for (qsizetype at = 0; at + TerrainRecord::kLength <= bytes.size();
         at += TerrainRecord::kLength)
        records << decodeTerrainRecord(QByteArrayView(bytes).sliced(at, TerrainRecord::kLength));
    return records;
}

QList<SpecialRecord> shippedSpecials()
{
    const QByteArray bytes = shippedFile(QStringLiteral("Special.dat"));
    QList<SpecialRecord> records;
    for (qsizetype at = 0; at + SpecialRecord::kLength <= bytes.size();
         at += SpecialRecord::kLength)
        records << decodeSpecialRecord(QByteArrayView(bytes).sliced(at, SpecialRecord::kLength));
    return records;
}

} // namespace vellacort::test
