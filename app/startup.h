#pragma once

#include <memory>

class QWidget;

namespace vellacort {

class MainWindowLink;
class Platform;

// Shows the main window modelessly: creates it, runs its load handling and
// shows it unless the load ended the program. Returns the window, or nullptr.
QWidget *showMainWindow(Platform &platform);

// The main window as the About box sees it: frmMain, loaded by
// showMainWindow.
std::unique_ptr<MainWindowLink> mainWindowLink(Platform &platform);

// What the program shows first.
void showStartupWindow(Platform &platform);

} // namespace vellacort
