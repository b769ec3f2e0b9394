#include "tests/support/fakeplatform.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace vellacort::test {

FakePlatform::FakePlatform()
    : m_ownFiles(std::make_unique<DiskFileSystem>(m_dir.path())), m_files(m_ownFiles.get())
{
}

// The given file system is borrowed and must outlive this object; m_ownFiles stays null.
FakePlatform::FakePlatform(FileSystem &files) : m_files(&files) {}

void FakePlatform::refuseAfterEnd(const QString &call) const
{
    // The program's own end does not return: nothing may follow it.
    if (endedWith)
        QTest::qFail(qPrintable(QStringLiteral("\"%1\" after the program ended").arg(call)),
                     __FILE__, __LINE__);
}

void FakePlatform::record(const QString &event)
{
    refuseAfterEnd(event);
    events << event;
}

void FakePlatform::messageBox(const QString &prompt, const QString &title, MessageIcon icon)
{
    record(QStringLiteral("message:") + title);
    messages.push_back({prompt, title, icon});
    if (onMessage) onMessage(messages.back());
}

void FakePlatform::beep()
{
    record(QStringLiteral("beep"));
    ++beeps;
}

void FakePlatform::endProgram(int exitStatus)
{
    record(QStringLiteral("end:%1").arg(exitStatus));
    if (!endedWith) endedWith = exitStatus;
}

void FakePlatform::setStayOnTop(QWidget *window, bool on)
{
    record(on ? QStringLiteral("stayOnTop:on") : QStringLiteral("stayOnTop:off"));
    stayOnTopCalls.push_back({window, on});
}

QSizeF FakePlatform::outerSizeTwips(QWidget *)
{
    record(QStringLiteral("outerSize"));
    return outerTwips;
}

void FakePlatform::moveOuterTwips(QWidget *, double left, double top)
{
    record(QStringLiteral("move"));
    moves.emplace_back(left, top);
}

void FakePlatform::showHelpTopic(int topic, const QPoint &globalPos, QWidget *source)
{
    record(QStringLiteral("help:%1").arg(topic));
    helpRequests.push_back({topic, globalPos, source});
}

void FakePlatform::announce(QWidget *window, const QString &text)
{
    refuseAfterEnd(QStringLiteral("announce:") + text);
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
