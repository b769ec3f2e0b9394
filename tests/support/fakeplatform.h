#pragma once

#include "platform/platform.h"
#include "services/filesystem.h"

#include <functional>
#include <optional>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace vellacort::test {

// A platform double: records every call in order and answers from fields the
// test sets. Files live in a fresh temporary folder unless another file
// system is given. endProgram cannot end the test, so it returns; but as the
// program's own does not, every call after it fails the running test.
class FakePlatform : public Platform {
public:
    struct Message {
        QString prompt, title;
        MessageIcon icon;
    };
    struct StayOnTop {
        QWidget *window;
        bool on;
    };
    struct HelpRequest {
        int topic;
        QPoint globalPos;
        QWidget *source;
    };
    struct Announcement {
        QWidget *window;
        QString text;
    };

    FakePlatform();
    explicit FakePlatform(FileSystem &files);

    FileSystem &files() override { return *m_files; }
    void messageBox(const QString &prompt, const QString &title, MessageIcon icon) override;
    void beep() override;
    void endProgram(int exitStatus) override;
    QDateTime now() override { return clock; }
    void setStayOnTop(QWidget *window, bool on) override;
    bool canStayOnTop() override { return stacking; }
    QSizeF screenSizeTwips(QWidget *) override
    {
        record(QStringLiteral("screenSize"));
        return screenTwips;
    }
    QSizeF outerSizeTwips(QWidget *) override;
    void moveOuterTwips(QWidget *window, double left, double top) override;
    void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) override;
    void announce(QWidget *window, const QString &text) override;

    // The folder the default file system works in.
    QString dir() const { return m_dir.path(); }
    // Writes a file into that folder.
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    // Copies the shipped files (all the data files unless names are given).
    void copyShippedFiles(const QStringList &names = {}) const;

    // What happened, in order: "beep", "message:<title>", "end:<status>",
    // "stayOnTop:on", ...
    QStringList events;
    std::vector<Message> messages;
    std::vector<StayOnTop> stayOnTopCalls;
    std::vector<HelpRequest> helpRequests;
    // What a screen reader was given to speak. Kept apart from `events`:
    // the figures are spoken once an action has ended, not in step with the
    // calls that `events` puts in order.
    std::vector<Announcement> announcements;
    std::vector<std::pair<double, double>> moves;
    int beeps = 0;
    std::optional<int> endedWith;

    // Answers.
    bool stacking = true; // false: a window system without staying on top
    QDateTime clock = QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9));
    QSizeF screenTwips = QSizeF(1280 * 15, 1024 * 15);
    QSizeF outerTwips = QSizeF(280 * 15, 379 * 15); // a frame around the main window
    std::function<void(const Message &)> onMessage; // runs while a box is "open"

private:
    // Fails the running test when the program has ended.
    void refuseAfterEnd(const QString &call) const;
    // Adds `event` to `events`, refused after the end.
    void record(const QString &event);

    QTemporaryDir m_dir;
    std::unique_ptr<DiskFileSystem> m_ownFiles;
    FileSystem *m_files;
};

// The folder of the shipped files' sources (and icons) in the source tree.
QString shareDir();
// The folder of the files installed beside the program, the data files built
// from their sources among them, in the build tree.
QString shippedDir();

} // namespace vellacort::test
