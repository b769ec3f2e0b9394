#include "app/startup.h"
#include "platform/display.h"
#include "platform/qtplatform.h"
#include "widgets/appearance.h"

#include <cstdio>
#include <optional>
#include <QApplication>

namespace {

// Window placement and staying on top need X11: whenever an X server answers
// (XWayland in a Wayland session too) the program asks for the xcb platform,
// and only without one for a native Wayland client. A platform the user chose
// stands. With no display that answers the program says so itself, rather
// than leave Qt to abort; returns false then. `check` keeps the X server's
// answer open until Qt has connected.
bool chooseDisplay(std::optional<vellacort::X11DisplayCheck> &check)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
    const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    if (!x11.isEmpty() && check.emplace().answers()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (!wayland.isEmpty() && vellacort::waylandDisplayAnswers()) {
        if (vellacort::waylandPlatformInstalled()) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            return true;
        }
        std::fprintf(stderr,
                     "Vellacort: no display: %s, and Qt's Wayland platform (package "
                     "qt6-wayland) is not installed.\n",
                     x11.isEmpty() ? "DISPLAY is not set" : "the X server does not answer");
        return false;
    }
    if (x11.isEmpty() && wayland.isEmpty())
        std::fputs("Vellacort: no display: set DISPLAY to an X server to run this program.\n",
                   stderr);
    else if (wayland.isEmpty())
        std::fprintf(stderr, "Vellacort: no display: DISPLAY=%s does not answer.\n",
                     x11.constData());
    else if (x11.isEmpty())
        std::fprintf(stderr, "Vellacort: no display: WAYLAND_DISPLAY=%s does not answer.\n",
                     wayland.constData());
    else
        std::fprintf(stderr,
                     "Vellacort: no display: neither DISPLAY=%s nor WAYLAND_DISPLAY=%s "
                     "answers.\n",
                     x11.constData(), wayland.constData());
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::optional<vellacort::X11DisplayCheck> check;
    if (!chooseDisplay(check)) return 1;
    QApplication app(argc, argv);
    check.reset();
    vellacort::applyAppearance(app);
    vellacort::QtPlatform platform;
    vellacort::showStartupWindow(platform);
    return app.exec();
}
