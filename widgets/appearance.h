#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QLabel;

namespace vellacort {

// The toolkit default of the windows: the standard dialog font, 8.25 pt.
// Point sizes become pixel sizes (96 dots per inch) so that the fixed layout
// does not depend on the screen's resolution.
QFont formFont(const QString &family, double points, bool bold = false, bool italic = false,
               bool underline = false);
QFont defaultFormFont();

// The family actually used for a requested one: the family itself when it is
// installed, otherwise a metric-compatible substitute.
QString resolvedFamily(const QString &family);

// Style and fonts for the whole program; called once before any window.
// From then on the program's palette, whichever the desktop gives it, keeps
// the text on a selection readable (see readableHighlight).
void applyAppearance(QApplication &app);

// The least contrast for text: 4.5 to 1, the ratio of the lighter colour's
// relative luminance plus 0.05 to the darker's (sRGB, as WCAG defines it).
constexpr double kTextContrast = 4.5;
double contrastRatio(const QColor &a, const QColor &b);
// What the colours chosen here aim at: a little more, so that the smoothed
// strokes of small text, never quite as dark or light as their colour, still
// reach the least.
constexpr double kChosenContrast = 4.7;

// The one rule for a colour that must read against another: `colour` itself
// where the two reach kChosenContrast, otherwise the colour nearest to it
// that does, lightened towards white or darkened towards black (on the few
// greys where none does, the nearest that reaches kTextContrast).
QColor nearestReadable(const QColor &colour, const QColor &against);

// The figures' colour over `background`: pure blue on every light dialog
// colour, and where that blue would not read, the blue nearest to it that does.
QColor figureBlue(const QColor &background);

// `palette` with each selection colour readable under its selected text.
QPalette readableHighlight(QPalette palette);

// Shows `label`'s text in figureBlue over its window colour, now and after
// every change of its palette (a dark or high-contrast scheme chosen while
// the program runs).
void showInFigureBlue(QLabel *label);

} // namespace vellacort
