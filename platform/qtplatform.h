#pragma once

#include "platform/platform.h"
#include "services/filesystem.h"

namespace vellacort {

// The platform as it really is: Qt message boxes, the X11 window manager
// through Qt's xcb connection, the working directory.
class QtPlatform : public Platform {
public:
    FileSystem &files() override { return m_files; }
    void messageBox(const QString &prompt, const QString &title, MessageIcon icon) override;
    void beep() override;
    [[noreturn]] void endProgram(int exitStatus) override;
    QDateTime now() override { return QDateTime::currentDateTime(); }
    void setStayOnTop(QWidget *window, bool on) override;
    bool canStayOnTop() override;
    QSizeF screenSizeTwips(QWidget *window) override;
    QSizeF outerSizeTwips(QWidget *window) override;
    void moveOuterTwips(QWidget *window, double left, double top) override;
    void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) override;
    void announce(QWidget *window, const QString &text) override;

private:
    DiskFileSystem m_files;
};

// The program's line breaks (NL, LF then CR) as a message box shows them: one
// line break each, so that no blank line is doubled.
QString textForDisplay(QString text);

} // namespace vellacort
