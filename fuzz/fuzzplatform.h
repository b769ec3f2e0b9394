#pragma once

#include "services/services.h"

#include <QString>
#include <vector>

namespace vellacort::fuzz {

// A services double for the fuzzers: every message box returns at once, and
// what was shown is kept so the targets can judge it. No windows exist.
class FuzzServices : public Services {
public:
    struct Message {
        QString prompt, title;
        MessageIcon icon;
        int beepsBefore;
    };

    explicit FuzzServices(FileSystem &files) : m_files(files) {}

    FileSystem &files() override { return m_files; }
    void messageBox(const QString &prompt, const QString &title, MessageIcon icon) override
    {
        messages.push_back({prompt, title, icon, beeps});
    }
    void beep() override { ++beeps; }
    void endProgram(int exitStatus) override { endedWith.push_back(exitStatus); }
    QDateTime now() override { return clock; }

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
