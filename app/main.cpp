#include "app/startup.h"
#include "platform/qtplatform.h"
#include "widgets/appearance.h"

#include <cstdio>
#include <QApplication>

namespace {

// Window placement and staying on top need X11: under a Wayland session with
// XWayland the program asks for the xcb platform unless the user chose one.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char *argv[])
{
    preferX11();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("Vellacort: no display: set DISPLAY to an X server to run this program.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    vellacort::applyAppearance(app);
    vellacort::QtPlatform platform;
    vellacort::showStartupWindow(platform);
    return app.exec();
}
