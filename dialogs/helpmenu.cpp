/*
 * Puts together two fixed help texts piece by piece in Prompt, a string declared outside both
 * functions, and passes each finished text to the platform's message box. Neither function reads
 * what the other left in Prompt, so they can be called in any order.
 */
#include "dialogs/helpmenu.h"

#include "platform/platform.h"
#include "report/errorreport.h"

namespace vellacort {

void showUsingOnlineHelp(Platform &platform)
{
    // Assigned, not appended: Prompt keeps its text between calls, so += here would show the
    // previous message again in front of this one.
    Prompt = QStringLiteral("1. Select the 'What's This?' menu item from the 'Help' ");
    // Continues the sentence begun above; the space that ends the first literal keeps the words
    // apart.
    Prompt +=
        QStringLiteral("menu and a question mark will appear next to the mouse cursor.") + NL + NL;
    Prompt +=
        QStringLiteral("2. Now, click on the area of the main window that you need help with!") +
        NL + NL;
    Prompt += QStringLiteral("See the README file for detailed information.");
    platform.messageBox(Prompt, QStringLiteral("Using Online Help"), MessageIcon::None);
}

void showFeedbackAndSupport(Platform &platform)
{
    Prompt = QStringLiteral("If you have any questions or comments, please feel free") + NL;
    Prompt += QStringLiteral("to send e-mail to:") + NL + NL;
    // Taken from the header's constant, so a changed address needs no edit here.
    Prompt += kSupportAddress + NL + NL;
    Prompt += QStringLiteral("Keep in mind that Vellacort T.Y.C. is provided gratuitously") + NL;
    Prompt += QStringLiteral("and therefore I cannot be relied upon to provide timely") + NL;
    Prompt += QStringLiteral("(or any!) technical support.") + NL + NL;
    Prompt +=
        QStringLiteral("Whatever support I provide will be done solely via e-mail.") + NL + NL;
    Prompt += QStringLiteral("Reporting Bugs") + NL + NL;
    // Names the values ReportError is passed, as in frmAbout::Form_Load: number, description and
    // procedure.
    Prompt += QStringLiteral("If you encounter 'unanticipated' errors, you will receive") + NL;
    Prompt += QStringLiteral("a message noting the error #, error description and the") + NL;
    Prompt += QStringLiteral("procedure name where the error occurred. This data will be") + NL;
    Prompt += QStringLiteral("written to a file called ERROR.LOG. You may send this file") + NL;
    Prompt += QStringLiteral("to me via e-mail attachment with a brief explanation of") + NL;
    Prompt += QStringLiteral("what you were doing when the error occurred.") + NL + NL;
    Prompt += QStringLiteral("Thanks.");
    platform.messageBox(Prompt, QStringLiteral("Feedback and Support"), MessageIcon::None);
}

} // namespace vellacort
