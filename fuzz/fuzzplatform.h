#pragma once

#include "app/platform.h"

#include <QString>
#include <vector>

namespace vellacort::fuzz {

// A platform double for the fuzzers: every message box returns at once, and
// what was shown is kept so the targets can judge it. No windows exist.
class FuzzPlatform : public Platform {
public:
    struct Message {
        QString prompt, title;
        MessageIcon icon;
        int beepsBefore;
    };

    explicit FuzzPlatform(FileSystem &files) : m_files(files) {}

    FileSystem &files() override { return m_files; }
    void messageBox(const QString &prompt, const QString &title, MessageIcon icon) override
    {
        messages.push_back({prompt, title, icon, beeps});
    }
    void beep() override { ++beeps; }
    void endProgram(int exitStatus) override { endedWith.push_back(exitStatus); }
    QDateTime now() override { return clock; }
    void setWindowPos(QWidget *, int, int, int, int, int, int) override {}
    QSizeF screenSizeTwips(QWidget *) override { return {}; }
    QSizeF outerSizeTwips(QWidget *) override { return {}; }
    void moveOuterTwips(QWidget *, double, double) override {}
    void showHelpTopic(int, const QPoint &, QWidget *) override {}

    void forget()
    {
        messages.clear();
        beeps = 0;
    }

    std::vector<Message> messages;
    std::vector<int> endedWith;
    int beeps = 0;
    QDateTime clock = QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9));

private:
    FileSystem &m_files;
};

} // namespace vellacort::fuzz
