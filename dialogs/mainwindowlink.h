#pragma once

class QWidget;

namespace vellacort {

// What the About box needs of the main window, which lives in a layer above
// it: whether it is loaded, how to load and show it, and its stacking.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual bool isLoaded() const = 0;
    // Loads and shows the main window; false when its load handling ended
    // the program instead.
    virtual bool show() = 0;
    // The loaded main window, or null.
    virtual QWidget *window() const = 0;
    // True when the loaded main window's Always on Top is checked.
    virtual bool alwaysOnTop() const = 0;
};

} // namespace vellacort
