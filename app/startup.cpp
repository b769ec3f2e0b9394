#include "app/startup.h"

#include "app/frmmain.h"

namespace vellacort {

QWidget *showMainWindow(Platform &platform)
{
    auto *form = new frmMain(platform);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->Form_Load()) {
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

void showStartupWindow(Platform &platform)
{
    // Until the About box exists the program opens straight into the main window.
    showMainWindow(platform);
}

} // namespace vellacort
