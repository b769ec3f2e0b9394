#pragma once

class QAccessibleEvent;

namespace vellacort {

// From the call on, a screen reader hears nothing of a window before the
// window is first shown: the accessibility events of its controls (names
// set while it is built, its frame asked for before mapping) are dropped
// until then. A screen reader that reads a control it hears of keeps the
// control's states, and the toolkit later says that the control is showing
// but never that it is visible; a control met while its window was hidden
// then stays invisible to the reader (its flat review passes over it).
void speakOnlyForShownWindows();

// The rule it applies: whether `event` reaches the screen reader. A window
// that has once been shown stays heard, hidden again or not.
bool reachesScreenReader(const QAccessibleEvent &event);

} // namespace vellacort
