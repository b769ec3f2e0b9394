#pragma once

#include <QString>

class QWidget;

namespace vellacort {

class Platform;
class frmMain;

// Help > What's This?: the next click on the main window shows the help topic
// of the control under it instead of operating it. The answer comes from the
// window's ContextHelp (dialogs/contexthelp.h), which showMainWindow installs.
void startContextHelp(frmMain &form);

// Where questions and bug reports go: this project's own address under a
// reserved domain, so it can never reach a stranger.
inline const QString kSupportAddress =
    QStringLiteral("vellacort-support@users.noreply.vellacort.example");

// Help > Using Online Help and Help > Feedback and Support: fixed messages
// assembled in Prompt, shown without icon or beep.
void showUsingOnlineHelp(Platform &platform);
void showFeedbackAndSupport(Platform &platform);

// Help > About: the About box, modal, with the main window's stay-on-top
// state released while it is open.
void openAboutFromMenu(Platform &platform, frmMain &form);

} // namespace vellacort
