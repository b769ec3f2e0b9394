#pragma once

namespace vellacort {

// A screen reader names a read-only combo box by its current entry (on X11
// the toolkit gives it no other name). From the call on, every combo box is
// named by its current entry's Qt::AccessibleTextRole where the entry has one,
// as the entries of its list are, so that what is shown and what is read
// may differ; entries without one are read as shown. Nothing changes on
// screen.
void nameCombosByAccessibleText();

} // namespace vellacort
