"""Maximise on a native Wayland client, pressed on Qt's own title bar, under
weston running in a window of an Xvfb display: xdotool drives weston's
pointer and keyboard there, and weston-debug tells where weston has placed
the windows. weston maximises a window whatever its size hints say and ends
a client whose maximised window keeps its own size.
"""

import os
import re
import shutil
import subprocess
import unittest

from harness import BIN, LONG_CAPTION, SHORT_CAPTION, stop_processes, wait_for
from wlsession import WaylandApp, WestonSession, skip_reason, start_xvfb, weston_version

# Xvfb larger than weston's window, so that the pointer can enter it.
XVFB_SIZE = (1400, 1100)
# The maximise button of Qt's own title bar (its "bradient" decoration on Qt
# 6.4 to 6.8), from the window's right edge and its top.
MAXIMISE_FROM_RIGHT, MAXIMISE_FROM_TOP = 40, 15


class MaximiseTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        reason = skip_reason()
        if not BIN:
            reason = "VELLACORT_BIN not set"
        for tool in ("Xvfb", "xdotool", "weston-debug"):
            if not reason and not shutil.which(tool):
                reason = "the maximise test needs " + tool
        if not reason and weston_version() >= (12, 0):
            # Measured with weston 14 (Debian 13): the pointer enters the
            # window at the button, but no press or release from xdotool
            # reaches the client. mutter's test covers maximise there.
            reason = "weston 14's X11 backend passes on no clicks from xdotool"
        if reason:
            raise unittest.SkipTest(reason)
        cls.xvfb, cls.display = start_xvfb(XVFB_SIZE)
        try:
            cls.weston = WestonSession(display=cls.display)
        except BaseException:
            stop_processes([cls.xvfb])
            raise

    @classmethod
    def tearDownClass(cls):
        cls.weston.stop()
        stop_processes([cls.xvfb])

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30,
                       env=dict(os.environ, DISPLAY=self.display))

    def test_maximise_is_answered_and_refused(self):
        app = WaylandApp(self.weston, {})
        self.addCleanup(app.stop)
        # weston gives the new About box the keyboard: Return is its OK.
        wait_for(lambda: app.trace().toplevel_titled("About Vellacort T.Y.C."), timeout=15,
                 what="the About box")
        wait_for(lambda: self.weston.placed("About Vellacort T.Y.C."), timeout=10,
                 what="the About box placed")
        self.xdotool("key", "Return")
        toplevel = wait_for(lambda: app.trace().toplevel_titled(LONG_CAPTION), timeout=15,
                            what="the main window")
        placed = wait_for(lambda: self.weston.placed(LONG_CAPTION), timeout=10,
                          what="the main window placed")
        left, top, right, bottom = placed
        # Into weston's window from outside it, then onto the button.
        self.xdotool("mousemove", XVFB_SIZE[0] - 20, XVFB_SIZE[1] - 20)
        self.xdotool("mousemove", right - MAXIMISE_FROM_RIGHT - 20, top + MAXIMISE_FROM_TOP + 5)
        self.xdotool("mousemove", right - MAXIMISE_FROM_RIGHT, top + MAXIMISE_FROM_TOP)
        self.xdotool("click", "1")

        def answered():
            records = app.trace().of(toplevel)
            messages = [m for s, m, a in records]
            if "unset_maximized" not in messages:
                return None
            after = records[messages.index("unset_maximized"):]
            normal = [a for s, m, a in after if not s and m == "configure"]
            return normal or None
        try:
            configures = wait_for(answered, timeout=10, what="the maximise answered and refused")
        except AssertionError:
            pointer = [line for line in app.output().splitlines() if "wl_pointer" in line]
            raise AssertionError("no refusal; placed %s; pointer events %s; main window's "
                                 "requests and events %s" % (placed, pointer[-6:],
                                                             app.trace().of(toplevel)[-12:]))
        self.assertTrue(configures[0].startswith("0, 0"), configures)
        surface = app.trace()
        geometries = [a for s, i, n, m, a in surface.records if m == "set_window_geometry"]
        # The maximised size while weston held it so, then the own size again.
        self.assertIn("0, 0, %d, %d" % (right - left, bottom - top), geometries[-1:])
        wait_for(lambda: self.weston.placed(LONG_CAPTION) == placed, timeout=10,
                 what="the window back in its place at its size")
        self.assertEqual(app.trace().titles(toplevel), [LONG_CAPTION])
        self.assertNotIn("Protocol error", app.output())
        self.assertIsNone(app.proc.poll(), app.output()[-2000:])


if __name__ == "__main__":
    unittest.main()
