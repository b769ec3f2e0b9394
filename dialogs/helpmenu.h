#pragma once

class QWidget;

namespace vellacort {

class Platform;
class frmMain;

// Help > What's This?: the next click on the main window shows the help topic
// of the control under it instead of operating it.
void startContextHelp(frmMain &form);

// Help > Using Online Help and Help > Feedback and Support: fixed messages
// assembled in Prompt.
void showUsingOnlineHelp(Platform &platform);
void showFeedbackAndSupport(Platform &platform);

// Help > About: the About box, modal, with the main window's stay-on-top
// state released while it is open.
void openAboutFromMenu(Platform &platform, frmMain &form);

} // namespace vellacort
