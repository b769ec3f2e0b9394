// Prints one line "bell" for every keyboard bell rung on the display, so that
// real-window tests can count beeps. Runs until killed.
#include <cstdio>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

int main(void)
{
    int event, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    Display *d = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, nullptr);
    if (!d) {
        fputs("bellwatch: cannot open display\n", stderr);
        return 1;
    }
    XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == event && (reinterpret_cast<XkbAnyEvent *>(&ev))->xkb_type == XkbBellNotify) {
            puts("bell");
            fflush(stdout);
        }
    }
}
