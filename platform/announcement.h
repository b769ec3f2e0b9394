#pragma once

class QString;
class QWidget;

namespace vellacort {

// Has a screen reader speak `text` once, as a notification of `window`,
// without anything changing on screen. Orca presents a notification object
// when it becomes showing; see docs/accessibility.md for why this way.
void announceIn(QWidget *window, const QString &text);

} // namespace vellacort
