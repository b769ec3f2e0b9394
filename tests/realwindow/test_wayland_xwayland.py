"""The program as an X client of weston's XWayland, as in a Wayland session
where DISPLAY is set: it chooses Qt's X11 platform by itself, and so keeps
Always on Top. weston's own X window manager is minimal: where it places the
windows and what it does with staying on top and minimising is recorded
here, measured, as what users of it get.
"""

import re
import subprocess
import unittest

from harness import ABOUT_CAPTION, LONG_CAPTION, SCREEN_H, SCREEN_W, SHORT_CAPTION, wait_for
import test_wayland
from wlsession import WestonSession


class XWaylandTest(test_wayland.WaylandTest):

    @classmethod
    def setUpClass(cls):
        cls.xwayland = True
        super().setUpClass()

    def xprop(self, *args):
        return subprocess.run(["xprop"] + list(args), env=self.weston.env, capture_output=True,
                              text=True, timeout=30).stdout

    def x_window(self, title):
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.weston.env,
                             capture_output=True, text=True, timeout=30).stdout
        m = re.search(r"(0x[0-9a-f]+) \"%s\": \(.*?\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)"
                      % re.escape(title), out)
        return tuple([int(m.group(1), 16)] + [int(v) for v in m.groups()[1:]]) if m else None

    def test_the_program_is_an_x_client_with_always_on_top(self):
        app = self.start(trace=False)
        about = wait_for(lambda: self.x_window(ABOUT_CAPTION), timeout=15, what="the About box")
        print("About box under weston's X window manager (id, w, h, x, y):", about)
        self.assertTrue(self.query("act", app.proc.pid, "push button", "OK", "Press"))
        main = wait_for(lambda: self.x_window(LONG_CAPTION), timeout=15, what="the main window")
        _, w, h, x, y = main
        print("main window: client %dx%d at %d,%d; centred would be %d,%d"
              % (w, h, x, y, (SCREEN_W - w) // 2, (SCREEN_H - h) // 2))
        state = self.xprop("-id", str(main[0]), "_NET_WM_STATE")
        print("main window's _NET_WM_STATE:", state.strip())
        # X11 through XWayland: staying on top is offered and asked for as on
        # any X server (weston's manager keeps no "above" state: it rewrites
        # the property without it).
        item = self.node(app, "menu item", "Always on Top")
        self.assertIn("checked", item["states"])
        self.assertIn("enabled", item["states"])
        # Minimise: the X11 title rule, whatever weston's manager makes of it.
        self.assertTrue(self.query("act", app.proc.pid, "menu item", "Minimize", "Press"))
        name = lambda: re.search(r'= "(.*)"', self.xprop("-id", str(main[0]), "_NET_WM_NAME"))
        wait_for(lambda: name() and name().group(1) == SHORT_CAPTION, timeout=10,
                 what="the short title")
        frames = [c for c in self.tree(app) if c["role"] == "frame"]
        print("after Minimize: WM_STATE %s; frames %s"
              % (self.xprop("-id", str(main[0]), "WM_STATE").strip(), frames))
        self.assertIsNone(app.proc.poll())

    # The native client's tests are not run again here.
    test_starts_as_a_native_client_with_fixed_windows = None
    test_always_on_top_is_offered_as_not_available = None
    test_minimise_keeps_the_short_title = None
    test_message_box = None
    test_accessible_positions_are_window_relative = None


del test_wayland.WaylandTest  # collected once, from its own module

if __name__ == "__main__":
    unittest.main()
