#include "dialogs/helpmenu.h"

#include "app/frmmain.h"

namespace vellacort {

void startContextHelp(frmMain &form)
{
    Q_UNUSED(form); // arrives with the context-help work
}

void showUsingOnlineHelp(Platform &platform)
{
    Q_UNUSED(platform); // arrives with the help messages
}

void showFeedbackAndSupport(Platform &platform)
{
    Q_UNUSED(platform); // arrives with the help messages
}

void openAboutFromMenu(Platform &platform, frmMain &form)
{
    Q_UNUSED(platform); // arrives with the About box
    Q_UNUSED(form);
}

} // namespace vellacort
