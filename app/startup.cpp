#include "app/startup.h"

#include "app/frmmain.h"
#include "dialogs/frmabout.h"
#include "widgets/altkeymenubar.h"
#include "widgets/forms.h"
#include "widgets/programicon.h"
#include "widgets/shownwindowsonly.h"

#include <QApplication>

namespace vellacort {
namespace {

class ProgramMainWindow : public MainWindowLink {
public:
    explicit ProgramMainWindow(Platform &platform) : m_platform(platform) {}
    bool isLoaded() const override { return IsFormLoaded(QStringLiteral("frmMain")); }
    bool show() override { return showMainWindow(m_platform) != nullptr; }
    QWidget *window() const override { return loaded(); }
    bool alwaysOnTop() const override
    {
        const frmMain *form = loaded();
        return form && form->alwaysOnTop();
    }

private:
    static frmMain *loaded()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<frmMain *>(w)) return form;
        return nullptr;
    }

    Platform &m_platform;
};

} // namespace

std::unique_ptr<MainWindowLink> mainWindowLink(Platform &platform)
{
    return std::make_unique<ProgramMainWindow>(platform);
}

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
    // A screen reader hears no window before it shows, and the keys it holds
    // back reach the menu bar as they were typed.
    speakOnlyForShownWindows();
    keepAltToRealKeys();
    // The About box comes first and alone; its OK leads on to the main window.
    auto *about = new frmAbout(platform, mainWindowLink(platform));
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->Form_Load();
    about->show();
}

} // namespace vellacort
