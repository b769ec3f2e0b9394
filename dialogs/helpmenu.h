#pragma once

#include <QString>

class QWidget;

namespace vellacort {

class Platform;

// Where questions and bug reports go: this project's own address under a
// reserved domain, so it can never reach a stranger.
inline const QString kSupportAddress =
    QStringLiteral("vellacort-support@users.noreply.vellacort.example");

// Help > Using Online Help and Help > Feedback and Support: fixed messages
// assembled in Prompt, shown without icon or beep.
void showUsingOnlineHelp(Platform &platform);
void showFeedbackAndSupport(Platform &platform);

} // namespace vellacort
