#pragma once

class QWidget;

namespace vellacort {

class Platform;

// Shows the main window modelessly: creates it, runs its load handling and
// shows it unless the load ended the program. Returns the window, or nullptr.
QWidget *showMainWindow(Platform &platform);

// What the program shows first.
void showStartupWindow(Platform &platform);

} // namespace vellacort
