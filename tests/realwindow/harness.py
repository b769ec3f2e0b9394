"""Helpers for driving the real program in real windows.

Each test class gets its own X server (Xvfb) and window manager (openbox, or
the one VELLACORT_WM names: see scripts/xsession.py), started on a free
display and stopped at the end. The program runs in a fresh folder holding the
data files a test chooses, and is driven from outside with xdotool and read
with xprop and xwininfo, as a user's desktop would see it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xsession  # noqa: E402
from xsession import SCREEN_H, SCREEN_W, stop_processes, wait_for  # noqa: E402,F401

BIN = os.environ.get("VELLACORT_BIN", "")
SHARE = os.environ.get("VELLACORT_SHARE", "")
BELLWATCH = os.environ.get("VELLACORT_BELLWATCH", "")
OUTPUT = os.environ.get("VELLACORT_TEST_OUTPUT", tempfile.gettempdir())

SHIPPED = ("Terrain.dat", "Special.dat", "license.txt", "vellacort.hlp")
WM = os.environ.get("VELLACORT_WM", "openbox")


class XSession(xsession.XSession):
    """An Xvfb display with the window manager VELLACORT_WM names (openbox
    unless it names another) managing it, and the tools to read its windows."""

    def __init__(self, wm=None):
        super().__init__(wm or WM)

    # --- windows ---------------------------------------------------------

    def wm_state(self, window):
        """The atoms of _NET_WM_STATE, without the prefix."""
        out = self.property(window, "_NET_WM_STATE")
        return set(re.findall(r"_NET_WM_STATE_(\w+)", out))

    def title(self, window):
        out = self.property(window, "_NET_WM_NAME")
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else ""

    def is_mapped(self, window):
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        return "IsViewable" in out

    def client_geometry(self, window):
        """(x, y, width, height) of the client area on the screen."""
        out = self.run(["xwininfo", "-id", str(window)])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"),
                get("Width"), get("Height"))

    def frame_extents(self, window):
        out = self.property(window, "_NET_FRAME_EXTENTS")
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def frame_geometry(self, window):
        """(x, y, width, height) of the outer frame the window manager drew."""
        x, y, w, h = self.client_geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def settle(self, window, what="the window"):
        """Waits until the manager has framed and placed a newly mapped
        window: its frame told, and its place unchanged over a tenth of a
        second (right after mapping, some managers are still placing it)."""
        wait_for(lambda: self.frame_extents(window) != (0, 0, 0, 0), timeout=5,
                 what="frame of " + what)
        last = []

        def still():
            last.append(self.frame_geometry(window))
            return len(last) > 1 and last[-1] == last[-2]
        wait_for(still, timeout=5, interval=0.1, what=what + " to settle")

    def stacking(self):
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def key(self, window, *keys):
        """Activates the window and types on the real keyboard (XTEST)."""
        self.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        wait_for(lambda: self.active_window() == window, timeout=5, what="focus")
        self.run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) relative to the window's client area, at a
        person's pace: mutter can lose a press and release sent in the same
        instant right after the pointer has entered a control. The position
        comes from xwininfo (xdotool's own window geometry is off under
        mutter)."""
        left, top, _, _ = self.client_geometry(window)
        self.run(["xdotool", "mousemove", str(left + x), str(top + y)])
        time.sleep(0.05)
        self.run(["xdotool", "mousedown", str(button)])
        time.sleep(0.06)
        self.run(["xdotool", "mouseup", str(button)])

    def screenshot(self, window, name):
        os.makedirs(OUTPUT, exist_ok=True)
        path = os.path.join(OUTPUT, name)
        x, y, w, h = self.frame_geometry(window)
        self.run(["import", "-silent", "-window", "root", "-crop",
                  "%dx%d+%d+%d" % (w, h, x, y), "+repage", path])
        return path


class BellCounter:
    """Counts the keyboard bells rung on a display."""

    def __init__(self, session):
        self.count = 0
        self._proc = subprocess.Popen([BELLWATCH], env=session.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        if self._proc.stdout.readline().strip() != "ready":
            raise RuntimeError("bellwatch did not start")
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        for line in self._proc.stdout:
            if line.strip() == "bell":
                self.count += 1

    def stop(self):
        self._proc.terminate()
        self._proc.wait(5)
        self._thread.join(5)
        self._proc.stdout.close()


class App:
    """The program, started in a fresh folder with the chosen files."""

    def __init__(self, session, files=SHIPPED, extra=None, env=None):
        self.session = session
        self.dir = tempfile.mkdtemp(prefix="vellacort-")
        for name in files:
            src = os.path.join(SHARE, name)
            if os.path.exists(src):
                shutil.copy(src, os.path.join(self.dir, name))
        for name, content in (extra or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        # What the program prints goes to a file, never to a pipe that is
        # read only at the end: Qt's accessibility bridge warns on stderr for
        # every question about an object already gone (16 KB in a speech test
        # with Orca 48, much more on a busy machine), and a program whose
        # pipe is full blocks in its next write: it then answers neither the
        # keyboard nor the screen reader.
        out, self.log = tempfile.mkstemp(prefix="vellacort-output-", suffix=".log")
        with os.fdopen(out, "wb") as f:
            self.proc = subprocess.Popen([BIN], cwd=self.dir,
                                         env=dict(session.env, **(env or {})),
                                         stdout=f, stderr=subprocess.STDOUT)

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def windows(self, title=None):
        args = ["xdotool", "search", "--all", "--pid", str(self.proc.pid), "--onlyvisible"]
        args += ["--name", title or "."]
        out = self.session.run(args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=15):
        found = wait_for(lambda: self.windows(title), timeout=timeout,
                         what="window " + repr(title))
        window = found[0]
        self.session.settle(window, repr(title))
        return window

    def wait_exit(self, timeout=15):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("program did not end")

    def path(self, name):
        return os.path.join(self.dir, name)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        # Return and Escape may be left held down if a window died under them.
        self.session.run(["xdotool", "keyup", "Return", "Escape"], check=False)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.remove(self.log)


class RealWindowTest(unittest.TestCase):
    """Base class: one X session per test class, one program per test."""

    def run(self, result=None):
        # With VELLACORT_TEST_TIMES naming a file, each test appends its
        # duration there, set-up and clean-up included (scripts/soak.sh).
        times = os.environ.get("VELLACORT_TEST_TIMES")
        start = time.monotonic()
        try:
            return super().run(result)
        finally:
            if times:
                with open(times, "a") as f:
                    f.write("%s\t%s\t%.2f\n" % (os.environ.get("VELLACORT_TEST_NAME", WM),
                                                 self.id(), time.monotonic() - start))

    @classmethod
    def setUpClass(cls):
        if not BIN:
            raise unittest.SkipTest("VELLACORT_BIN not set")
        cls.x = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.apps = []
        self.bells = BellCounter(self.x)
        self.addCleanup(self.bells.stop)

    def start(self, **kwargs):
        app = App(self.x, **kwargs)
        self.addCleanup(app.stop)
        return app

    def assertCentred(self, window, first=False):
        """The outer frame is centred on the screen. A manager that does not
        tell the frame before mapping (KWin) leaves the program's first
        window to be centred by its client area; later windows are centred
        by the frame the manager gave the windows before them."""
        if first and not self.x.tells_frame_before_mapping():
            x, y, w, h = self.x.client_geometry(window)
            what = "client area"
        else:
            x, y, w, h = self.x.frame_geometry(window)
            what = "outer frame"
        self.assertEqual((x, y), ((SCREEN_W - w) // 2, (SCREEN_H - h) // 2),
                         "%s %dx%d at %d,%d is not centred" % (what, w, h, x, y))


LONG_CAPTION = "Vellacort Tile Yield Calculator"
SHORT_CAPTION = "Vellacort T.Y.C."
ABOUT_CAPTION = "About Vellacort T.Y.C."


def open_main_window(app):
    """Waits for the main window, passing the About box on the way if it shows."""
    def first():
        for title in (ABOUT_CAPTION, LONG_CAPTION):
            found = app.windows("^" + re.escape(title) + "$")
            if found:
                return (title, found[0])
        return None
    title, window = wait_for(first, timeout=15, what="first window")
    if title == ABOUT_CAPTION:
        app.wait_window("^" + re.escape(ABOUT_CAPTION) + "$")
        app.session.key(window, "Return")
    return app.wait_window("^" + re.escape(LONG_CAPTION) + "$")
