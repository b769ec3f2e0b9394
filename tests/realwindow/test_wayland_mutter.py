"""The program as a native Wayland client of mutter, nested in a window of
an Xvfb display: xdotool drives mutter's pointer and keyboard there, and the
client's Wayland trace tells where the pointer lies on its window. mutter
centres new windows here, so the pointer at the middle of mutter's window is
on the main window. Qt's own title bar (mutter draws none for Wayland
clients) gives maximise and minimise; Alt+Tab brings a minimised window back.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN, LONG_CAPTION, SHARE, SHIPPED, SHORT_CAPTION, stop_processes, wait_for
from wlsession import Trace, skip_reason, start_xvfb
from xsession import stop_group

XVFB_SIZE = (1000, 800)
MUTTER_SIZE = (800, 600)  # mutter's nested window, at the display's top left
# Buttons of Qt's title bar ("bradient", Qt 6.4 to 6.8), from the window's
# right edge, on the middle of the bar.
MAXIMISE_FROM_RIGHT, MINIMISE_FROM_RIGHT, BUTTON_Y = 40, 63, 15
POINTER = re.compile(r"wl_pointer[@#]\d+\.(?:enter\(\d+, wl_surface[@#](\d+), |motion\(\d+, )"
                     r"([\d.]+), ([\d.]+)\)")


def main_surface(output, toplevel):
    """The wl_surface number under the xdg_toplevel `toplevel`."""
    xdg = re.search(r"xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#]%d\)" % toplevel,
                    output).group(1)
    return re.search(r"get_xdg_surface\(new id xdg_surface[@#]%s, wl_surface[@#](\d+)\)" % xdg,
                     output).group(1)


class MutterTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        reason = skip_reason()
        if not BIN:
            reason = "VELLACORT_BIN not set"
        for tool in ("mutter", "Xvfb", "xdotool", "dbus-run-session"):
            if not reason and not shutil.which(tool):
                reason = "the mutter test needs " + tool
        if reason:
            raise unittest.SkipTest(reason)
        cls.home = tempfile.mkdtemp(prefix="vellacort-mutter-")
        runtime = os.path.join(cls.home, "runtime")
        os.mkdir(runtime, 0o700)
        settings = os.path.join(cls.home, "config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/gnome/mutter]\ncenter-new-windows=true\n")
        cls.xvfb, cls.display = start_xvfb(XVFB_SIZE)
        env = dict(os.environ, DISPLAY=cls.display, HOME=cls.home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(cls.home, "config"), GSETTINGS_BACKEND="keyfile")
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        cls.x_env = env
        cls.log = open(os.path.join(cls.home, "mutter.log"), "wb")
        cls.mutter = subprocess.Popen(
            ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11",
             "--wayland-display=wayland-vc"], env=env, stdout=cls.log,
            stderr=subprocess.STDOUT, start_new_session=True)
        socket = os.path.join(runtime, "wayland-vc")
        try:
            wait_for(lambda: os.path.exists(socket) or cls.mutter.poll() is not None,
                     timeout=20, what="mutter")
            if cls.mutter.poll() is not None:
                raise AssertionError("mutter ended with %d" % cls.mutter.returncode)
        except BaseException:
            cls.tearDownClass()
            raise
        cls.app_env = dict(env, WAYLAND_DISPLAY=socket, WAYLAND_DEBUG="client")
        cls.app_env.pop("DISPLAY")

    @classmethod
    def tearDownClass(cls):
        stop_group(cls.mutter)
        cls.log.close()
        stop_processes([cls.xvfb])
        shutil.rmtree(cls.home, ignore_errors=True)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30,
                       env=self.x_env)

    def output(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def pointer_events(self):
        """The pointer's positions on the main window, as mutter told them:
        from its last entry into the main window's surface on."""
        events, on_main = [], False
        for surface, x, y in POINTER.findall(self.output()):
            if surface:
                on_main = surface == self.surface
                events = []
            if on_main:
                events.append((float(x), float(y)))
        return events

    def pointer(self):
        events = self.pointer_events()
        return events[-1] if events else None

    def move_by(self, dx, dy):
        """Moves the pointer and waits until mutter has told the window."""
        told = self.pointer()
        self.xdotool("mousemove_relative", "--", dx, dy)
        return wait_for(lambda: self.pointer() != told and self.pointer(), timeout=5,
                        what="the pointer's motion on the window")

    def move_to(self, x, y):
        """Moves the pointer onto (x, y) of the window. mutter's nested
        window does not map the display's pixels one to one onto its own, so
        the pointer goes there in steps, each told by mutter, until it lies
        within a pixel of the place."""
        for _ in range(6):
            px, py = self.pointer()
            dx, dy = int(round(x - px)), int(round(y - py))
            if not dx and not dy:
                break
            self.move_by(dx, dy)
        px, py = self.pointer()
        self.assertTrue(abs(px - x) <= 1 and abs(py - y) <= 1, "pointer at %s" % ((px, py),))
        return px, py

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vellacort-")
        for name in SHIPPED:
            shutil.copy(os.path.join(SHARE, name), self.dir)
        out, self.log_path = tempfile.mkstemp(prefix="vellacort-output-", suffix=".log")
        with os.fdopen(out, "wb") as f:
            self.proc = subprocess.Popen([BIN], cwd=self.dir, env=self.app_env, stdout=f,
                                         stderr=subprocess.STDOUT)
        self.addCleanup(self.stop)
        about = wait_for(lambda: Trace(self.output()).toplevel_titled("About Vellacort T.Y.C."),
                         timeout=15, what="the About box")
        # Active: a configure with a state (activated) in its array.
        wait_for(lambda: [a for s, m, a in Trace(self.output()).of(about)
                          if not s and m == "configure" and not a.endswith("array[0]")],
                 timeout=15, what="the About box active")
        # mutter gives the new About box the keyboard: Return is its OK. The
        # X server sends keys to the window under the pointer: mutter's,
        # which the pointer enters from outside.
        self.xdotool("mousemove", XVFB_SIZE[0] - 10, XVFB_SIZE[1] - 10)
        self.xdotool("mousemove", 5, 5)
        self.xdotool("key", "Return")
        self.toplevel = wait_for(lambda: Trace(self.output()).toplevel_titled(LONG_CAPTION),
                                 timeout=15, what="the main window")
        # The About box gone, the pointer onto the main window's surface.
        wait_for(lambda: "destroy" in [m for s, m, a in Trace(self.output()).of(about)],
                 timeout=10, what="the About box closed")
        self.surface = main_surface(self.output(), self.toplevel)
        # Mapped and active before the pointer goes there: mutter tells a
        # window of the pointer only as the pointer moves.
        wait_for(lambda: [a for s, m, a in self.requests()
                          if not s and m == "configure" and not a.endswith("array[0]")],
                 timeout=15, what="the main window active")
        self.xdotool("mousemove", MUTTER_SIZE[0] // 2, MUTTER_SIZE[1] // 2)
        wait_for(self.pointer, timeout=10, what="the pointer on the centred main window")
        self.width = int(re.findall(r"set_window_geometry\(0, 0, (\d+), (\d+)\)",
                                    self.output())[-1][0])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
        os.remove(self.log_path)

    def requests(self):
        return Trace(self.output()).of(self.toplevel)

    def test_maximise_is_refused_in_place(self):
        at = self.move_to(self.width - MAXIMISE_FROM_RIGHT, BUTTON_Y)
        self.xdotool("click", "1")

        def back():
            records = self.requests()
            messages = [m for s, m, a in records]
            if "unset_maximized" not in messages:
                return None
            return [a for s, m, a in records[messages.index("unset_maximized"):]
                    if not s and m == "configure"] or None
        configures = wait_for(back, timeout=10, what="the window normal again")
        print("mutter's configures after unset_maximized:", configures)
        # Where the window lies now, read against the pointer, which has
        # moved by one pixel of the display (about one of mutter's). Recorded,
        # not asserted: mutter tells the pointer's place anew once the window
        # is back, and that report may come before or after the move.
        x, y = self.move_by(1, 0)
        print("window moved by %.1f, %.1f" % (at[0] + 1 - x, at[1] - y))
        self.assertEqual(Trace(self.output()).titles(self.toplevel), [LONG_CAPTION])
        self.assertIsNone(self.proc.poll())

    def test_minimise_holds_the_short_title_until_active_again(self):
        self.move_to(self.width - MINIMISE_FROM_RIGHT, BUTTON_Y)
        self.xdotool("click", "1")

        def deactivated():
            records = self.requests()
            messages = [m for s, m, a in records]
            if "set_minimized" not in messages:
                return None
            return [a for s, m, a in records[messages.index("set_minimized"):]
                    if not s and m == "configure" and a.endswith("array[0]")] or None
        # mutter's answer: the window is no longer active.
        try:
            wait_for(deactivated, timeout=10, what="mutter's configure after the minimise")
        except AssertionError:
            raise AssertionError("no deactivation; pointer at %s; %s" % (
                self.pointer_events()[-3:], self.requests()[-10:]))
        titles = Trace(self.output()).titles(self.toplevel)
        self.assertEqual(titles, [LONG_CAPTION, SHORT_CAPTION])
        self.xdotool("key", "alt+Tab")
        wait_for(lambda: Trace(self.output()).titles(self.toplevel)[-1] == LONG_CAPTION,
                 timeout=10, what="the long title once active again")
        self.assertIsNone(self.proc.poll())


if __name__ == "__main__":
    unittest.main()
