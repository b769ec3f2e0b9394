#pragma once

#include "data/records.h"
#include "platform/qtplatform.h"
#include "services/filesystem.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/faultyfilesystem.h"
#include "tests/support/windowcleanup.h"

#include <QStringList>
#include <QTemporaryDir>

class QComboBox;
class QListWidget;
class QPlainTextEdit;

namespace vellacort {
class frmAbout;
class frmMain;
} // namespace vellacort

namespace vellacort::test {

// Notes the offset and size of every read, so that a test can bound what the
// program asks of a file by construction instead of by timing.
class ReadSizes : public FileSystem {
public:
    explicit ReadSizes(FileSystem &inner) : m_inner(inner) {}
    QString find(const QString &name) override { return m_inner.find(name); }
    int open(const QString &name, OpenMode mode) override;
    qint64 length(int file) override { return m_inner.length(file); }
    QByteArray read(int file, qint64 offset, qint64 count) override;
    void write(int file, QByteArrayView bytes) override { m_inner.write(file, bytes); }
    void close(int file) override { m_inner.close(file); }
    int createTemporary(const QString &prefix, QString &name) override
    {
        return m_inner.createTemporary(prefix, name);
    }
    void flush(int file) override { m_inner.flush(file); }
    void rename(const QString &from, const QString &to) override { m_inner.rename(from, to); }
    void remove(const QString &name) override { m_inner.remove(name); }

    // "terrain.dat 26+26": the file, the offset and the size asked for.
    QStringList reads;
    qint64 bytesAskedOf(const QString &file) const;

private:
    FileSystem &m_inner;
    std::map<int, QString> m_names;
};

// The real help viewer, reading through whatever file system it is given.
class HelpViewer : public QtPlatform {
public:
    explicit HelpViewer(FileSystem &files) : m_files(files) {}
    FileSystem &files() override { return m_files; }

private:
    FileSystem &m_files;
};

// The platform double, with the help popup the user would see.
class ViewingPlatform : public FakePlatform {
public:
    explicit ViewingPlatform(FileSystem &files) : FakePlatform(files), m_viewer(files) {}
    void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) override
    {
        FakePlatform::showHelpTopic(topic, globalPos, source);
        m_viewer.showHelpTopic(topic, globalPos, source);
    }

private:
    HelpViewer m_viewer;
};

// A fresh working directory with the shipped files and an Error.Log that
// already holds two entries, seen by the program through a fault-injecting
// seam. Every window still open is deleted with it.
class World {
public:
    World();
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    QString path(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    // Clears the call log and makes the chosen call fail from now on.
    void arm(const FaultyFileSystem::Fault &fault);
    // Clears the call log and lets every call through.
    void disarm();

    // What the log holds after the two earlier entries, or a note when those
    // are no longer intact, byte for byte.
    QByteArray logAfterSeed() const;

    QTemporaryDir tmp;
    DiskFileSystem disk;
    ReadSizes sizes;
    FaultyFileSystem faulty;
    ViewingPlatform platform;
    const QByteArray seed;
};

// The two entries Error.Log holds before every run, one with Windows-1252
// text beyond ASCII.
QByteArray seedEntries();

// A message as one line, for readable comparisons: "title [icon] prompt",
// with each NL shown as "|".
QString describe(const FakePlatform::Message &m);
QString describe(const QString &title, MessageIcon icon, const QString &prompt);
QStringList describeAll(const FakePlatform &platform);
// The report of an error, as ReportError shows it.
QString reportMessage(std::int16_t number, const QString &procedure);
// The entry ReportError appends for it, at the platform's clock.
QByteArray reportEntry(const FakePlatform &platform, std::int16_t number, const QString &procedure);
// "Missing TERRAIN.DAT" and "Missing SPECIAL.DAT".
QString missingFileMessage(const QString &upperName);

// Puts something hostile where the program expects a file: "bytes" (the
// given content), "directory", "dangling symlink", "link to /dev/zero",
// "fifo", or "sparse" (a file of `bytes.toLongLong()` bytes, all holes).
void place(World &w, const QString &name, const QString &kind, const QByteArray &bytes = {});

// The title of the help popup on screen, when it shows what the help file
// gives for the topic asked (under `fault`, if any); otherwise a note.
QString shownHelpTitle(World &w, const FaultyFileSystem::Fault *fault = nullptr);

// Windows, found and driven as a user would.
frmMain *openMainWindow(Platform &platform);
frmMain *findMainWindow();
frmAbout *findAbout();
// Opens the drop-down with a click and clicks the entry: one choice.
bool pickTerrain(frmMain &w, const QString &text);
void clickWidget(QWidget *target, Qt::MouseButton button = Qt::LeftButton);
QWidget *visibleHelpPopup();

QStringList itemTexts(const QComboBox *combo);
QStringList itemTexts(const QListWidget *list);
QString selectedText(const QListWidget *list);
QString figures(const frmMain &w);
// The text box's lines exactly as held: no character replaced.
QString heldText(const QPlainTextEdit *edit);

// The records of a shipped file.
QList<TerrainRecord> shippedTerrains();
QList<SpecialRecord> shippedSpecials();
QByteArray shippedFile(const QString &name);

} // namespace vellacort::test
