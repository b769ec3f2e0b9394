"""Helpers for driving the real program in real windows.

Each test class gets its own X server (Xvfb) and window manager (openbox, or
the one VELLACORT_WM names), started on a free display and stopped at the
end. The program runs in a fresh
folder holding the data files a test chooses, and is driven from outside with
xdotool and read with xprop and xwininfo, as a user's desktop would see it.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest

BIN = os.environ.get("VELLACORT_BIN", "")
SHARE = os.environ.get("VELLACORT_SHARE", "")
BELLWATCH = os.environ.get("VELLACORT_BELLWATCH", "")
OUTPUT = os.environ.get("VELLACORT_TEST_OUTPUT", tempfile.gettempdir())

SCREEN_W, SCREEN_H = 1280, 1024
SHIPPED = ("Terrain.dat", "Special.dat", "license.txt", "vellacort.hlp")


def wait_for(predicate, timeout=10.0, interval=0.05, what="condition"):
    """Polls until predicate() returns something true; returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def stop_processes(procs):
    """Ends the processes a test started, last first: politely, then firmly."""
    for proc in reversed(procs):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


# The window managers the tests run under (VELLACORT_WM, default openbox):
# the command, the name it announces on its check window, and whether it
# needs a session D-Bus (mutter and metacity want one; xfwm4 starts xfconfd
# through it; kwin_x11 looks for its services there).
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], "Openbox", False),
    "xfwm4": (["xfwm4"], "Xfwm4", True),
    "icewm": (["icewm"], "IceWM", False),
    "metacity": (["metacity"], "Metacity", True),
    "mutter": (["mutter", "--x11", "--replace"], "Mutter", True),
    "kwin": (["kwin_x11"], "KWin", True),
}
WM = os.environ.get("VELLACORT_WM", "openbox")
DISPLAY_LOST = re.compile(r"(cannot|unable to|can't|could not|failed to) open (x )?(window system )?display",
                          re.I)


def process_group(pgid):
    """The ids of the live processes in a process group."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == pgid and fields[0] != "Z":
                found.append(int(entry))
    return found


def stop_group(leader):
    """Ends a window manager started as the leader of its own process group,
    with whatever it started there (the session bus, services the bus
    started), each by its id."""
    def signal_all(sig):
        for pid in process_group(leader.pid):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
    signal_all(signal.SIGTERM)
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        leader.poll()  # reaps the leader once it has ended
        if not process_group(leader.pid):
            break
        time.sleep(0.05)
    signal_all(signal.SIGKILL)
    leader.wait()


class XSession:
    """An Xvfb display with a window manager (VELLACORT_WM) managing it. The
    manager has a home and XDG folders of its own, in a temporary folder, so
    that no run depends on another's settings."""

    def __init__(self, wm=None):
        self.wm = wm or WM
        if self.wm not in WINDOW_MANAGERS:
            raise AssertionError("unknown window manager %r (VELLACORT_WM): one of %s"
                                 % (self.wm, ", ".join(sorted(WINDOW_MANAGERS))))
        self.procs = []
        self.wm_proc = self.wm_log = self.env = None
        for attempt in range(3):
            self.home = tempfile.mkdtemp(prefix="vellacort-wm-")
            try:
                self._start_x()
                self._start_wm()
                return
            except BaseException:
                # Each X server started with -displayfd tries the displays in
                # use before it finds a free one, and on a busy machine a
                # client of one of those can fail to connect at that moment.
                # A manager that could not reach its display is no fault of
                # the manager's: start over; any other failure stands.
                lost = self.wm_proc is not None and DISPLAY_LOST.search(self.wm_output())
                self.stop()
                if not lost or attempt == 2:
                    raise

    def reachable(self):
        return self.env is not None and subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-dpi", "96"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                     "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        # The number comes before the server takes clients on a busy machine.
        wait_for(self.reachable, what="Xvfb on " + self.display)

    def _start_wm(self):
        command, self.wm_name, needs_bus = WINDOW_MANAGERS[self.wm]
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(self.env, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        if needs_bus:
            command = ["dbus-run-session", "--"] + command
        self.wm_log = open(os.path.join(self.home, "wm.log"), "wb")
        # Its own process group, so that what it starts is ended with it.
        self.wm_proc = subprocess.Popen(command, env=env, stdout=self.wm_log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_for(self._wm_running, timeout=20, what=self.wm)
            self._settle_wm()
        except AssertionError as e:
            raise AssertionError("%s did not start: %s\n%s" % (self.wm, e, self.wm_output()))

    def wm_output(self):
        with open(os.path.join(self.home, "wm.log"), errors="replace") as f:
            return f.read()[-2000:]

    def _wm_running(self):
        if self.wm_proc.poll() is not None:
            raise AssertionError("%s ended with %d" % (self.wm, self.wm_proc.returncode))
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return m and self.wm_name in self.property(m.group(1), "_NET_WM_NAME")

    def _settle_wm(self):
        # A manager that has announced itself may not manage windows yet: map
        # a throw-away window and wait until the manager lists it.
        probe = subprocess.Popen(["xmessage", "-timeout", "20", "probe"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(self.clients, timeout=20, what="the window manager to manage a window")
        finally:
            probe.kill()
            probe.wait()
        wait_for(lambda: not self.clients(), timeout=10,
                 what="the window manager to let the window go")

    def tells_frame_before_mapping(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTED"], check=False)
        return "_NET_REQUEST_FRAME_EXTENTS" in out

    def clients(self):
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def run(self, args, check=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise AssertionError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def stop(self):
        if self.wm_proc:
            stop_group(self.wm_proc)
            self.wm_proc = None
        if self.wm_log:
            self.wm_log.close()
            self.wm_log = None
        stop_processes(self.procs)
        self.procs = []
        shutil.rmtree(self.home, ignore_errors=True)

    # --- windows ---------------------------------------------------------

    def property(self, window, name):
        return self.run(["xprop", "-id", str(window), name], check=False)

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
        self.proc = subprocess.Popen([BIN], cwd=self.dir, env=dict(session.env, **(env or {})),
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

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
        self.proc.stdout.close()
        # Return and Escape may be left held down if a window died under them.
        self.session.run(["xdotool", "keyup", "Return", "Escape"], check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


class RealWindowTest(unittest.TestCase):
    """Base class: one X session per test class, one program per test."""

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
