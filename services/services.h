#pragma once

#include <QDateTime>
#include <QString>

namespace vellacort {

class FileSystem;

enum class MessageIcon { None, Warning, Critical };

// Exit statuses, so that scripts can tell how the program ended.
enum ExitStatus : int { ExitNormal = 0, ExitMissingDataFile = 1, ExitFatalError = 2 };

// What the logic takes from its surroundings: the files, message boxes, the
// beep, ending the program and the clock. The program's implementation talks
// to Qt; tests use a double that records each call and answers it.
class Services {
public:
    virtual ~Services() = default;

    virtual FileSystem &files() = 0;

    // A modal message box with one OK button; returns when it is closed. The
    // text keeps the program's own line breaks (NL); the box shows them as
    // plain lines.
    virtual void messageBox(const QString &prompt, const QString &title, MessageIcon icon) = 0;
    virtual void beep() = 0;

    // Ends the program at once: no window is asked, nothing is saved. The real
    // implementation does not return.
    virtual void endProgram(int exitStatus) = 0;

    virtual QDateTime now() = 0;
};

} // namespace vellacort
