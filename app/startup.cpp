#include "app/startup.h"

#include "app/frmmain.h"
#include "dialogs/frmabout.h"
#include "dialogs/programicon.h"

#include <QApplication>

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
    // Every window, the main window and the message boxes included, shows the
    // program's icon.
    QApplication::setWindowIcon(programIcon());
    // The About box comes first and alone; its OK leads on to the main window.
    auto *about = new frmAbout(platform);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->Form_Load();
    about->show();
}

} // namespace vellacort
