#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>

class QPoint;
class QWidget;

namespace vellacort {

class FileSystem;

enum class MessageIcon { None, Warning, Critical };

// Exit statuses, so that scripts can tell how the program ended.
enum ExitStatus : int { ExitNormal = 0, ExitMissingDataFile = 1, ExitFatalError = 2 };

// The window manager's stacking call: where to insert the window and which
// parts of its geometry to leave alone.
enum InsertAfter : int { HWND_TOPMOST = -1, HWND_NOTOPMOST = -2 };
enum SetWindowPosFlags : int { SWP_NOSIZE = 1, SWP_NOMOVE = 2 };

// Everything the program takes from its platform goes through this one seam:
// message boxes, the beep, ending the program, stacking and placing windows,
// the help viewer, the clock and the files. The real implementation talks to
// Qt and X11; tests use a double that records each call and answers it.
class Platform {
public:
    virtual ~Platform() = default;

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

    // Places `window` above all non-topmost windows (HWND_TOPMOST) or releases
    // it (HWND_NOTOPMOST); with SWP_NOMOVE | SWP_NOSIZE it neither moves nor
    // resizes. The result is not examined by the program, so none is returned.
    virtual void setWindowPos(QWidget *window, int insertAfter, int x, int y, int cx, int cy,
                              int flags) = 0;

    // Sizes and positions in twips: 15 twips to the logical pixel.
    virtual QSizeF screenSizeTwips(QWidget *window) = 0;
    virtual QSizeF outerSizeTwips(QWidget *window) = 0;
    virtual void moveOuterTwips(QWidget *window, double left, double top) = 0;

    // Shows help topic `topic` of the help file beside `globalPos`.
    virtual void showHelpTopic(int topic, const QPoint &globalPos, QWidget *source) = 0;
};

} // namespace vellacort
