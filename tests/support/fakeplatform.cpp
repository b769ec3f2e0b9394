/*
 * Lets tests run program code without a screen: calls leave a short tag in one shared event list,
 * and most also store their arguments in a list of their own. Queries are answered from public
 * fields. The file helpers work in the object's temporary folder, even when another file system
 * was passed in.
 */
#include "tests/support/fakeplatform.h"

#include <QDir>
#include <QFile>

namespace vellacort::test {

FakePlatform::FakePlatform()
    : m_ownFiles(std::make_unique<DiskFileSystem>(m_dir.path())), m_files(m_ownFiles.get())
{
}

// The given file system is borrowed and must outlive this object; m_ownFiles stays null.
FakePlatform::FakePlatform(FileSystem &files) : m_files(&files) {}

void FakePlatform::messageBox(const QString &prompt, const QString &title, MessageIcon icon)
{
    events << QStringLiteral("message:") + title;
    messages.push_back({prompt, title, icon});
    // Runs after the message is stored, so the callback already finds it in the records.
    if (onMessage) onMessage(messages.back());
}

void FakePlatform::beep()
{
    events << QStringLiteral("beep");
    ++beeps;
}

void FakePlatform::endProgram(int exitStatus)
{
    events << QStringLiteral("end:%1").arg(exitStatus);
    // Control returns to the caller here, so a second call is possible; the first status is kept,
    // while the events show both.
    if (!endedWith) endedWith = exitStatus;
}

void FakePlatform::setStayOnTop(QWidget *window, bool on)
{
    events << (on ? QStringLiteral("stayOnTop:on") : QStringLiteral("stayOnTop:off"));
    stayOnTopCalls.push_back({window, on});
}

QSizeF FakePlatform::outerSizeTwips(QWidget *)
{
    events << QStringLiteral("outerSize");
    return outerTwips;
}

void FakePlatform::moveOuterTwips(QWidget *, double left, double top)
{
    events << QStringLiteral("move");
    moves.emplace_back(left, top);
}

void FakePlatform::showHelpTopic(int topic, const QPoint &globalPos, QWidget *source)
{
    events << QStringLiteral("help:%1").arg(topic);
    helpRequests.push_back({topic, globalPos, source});
}

void FakePlatform::announce(QWidget *window, const QString &text)
{
    announcements.push_back({window, text});
}

void FakePlatform::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(QDir(dir()).filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(name));
}

QByteArray FakePlatform::readFile(const QString &name) const
{
    QFile f(QDir(dir()).filePath(name));
    // A file that cannot be opened reads as empty, just like an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FakePlatform::copyShippedFiles(const QStringList &names) const
{
    const QDir share(shippedDir());
    const QStringList files =
        names.isEmpty() ? share.entryList({QStringLiteral("*.dat")}, QDir::Files) : names;
    // QFile::copy does not overwrite, so copying a name that is already in the folder ends the
    // test run.
    for (const QString &name : files)
        if (!QFile::copy(share.filePath(name), QDir(dir()).filePath(name)))
            qFatal("cannot copy %s", qPrintable(name));
}

QString shareDir()
{
    return QStringLiteral(VELLACORT_SOURCE_DIR "/share");
}

QString shippedDir()
{
    return QStringLiteral(VELLACORT_SHIPPED_DIR);
}

} // namespace vellacort::test
