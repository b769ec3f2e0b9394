#pragma once

class QWidget;

namespace vellacort {

class Platform;

// Centres a form on the screen by its outer frame, in twips, unrounded.
void CenterForm(Platform &platform, QWidget *form);

} // namespace vellacort
