"""An X session for the real-window tests and the benchmarks: an Xvfb display
with one of six window managers managing it, started and stopped by process
id.

The manager has a home and XDG folders of its own, in a temporary folder, so
that no run depends on another's settings; those that want a session D-Bus
run inside dbus-run-session. A manager that does not start is an error.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 1024

# The command, the name the manager announces on its check window, and
# whether it needs a session D-Bus (mutter and metacity want one; xfwm4
# starts xfconfd through it; kwin_x11 looks for its services there).
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], "Openbox", False),
    "xfwm4": (["xfwm4"], "Xfwm4", True),
    "icewm": (["icewm"], "IceWM", False),
    "metacity": (["metacity"], "Metacity", True),
    "mutter": (["mutter", "--x11", "--replace"], "Mutter", True),
    "kwin": (["kwin_x11"], "KWin", True),
}

# What the managers say when they cannot open their display (kwin_x11, a Qt
# program, says "could not connect to display" and aborts).
DISPLAY_LOST = re.compile(
    r"(cannot|unable to|can't|could not|failed to) (open|connect to) (the )?(x )?"
    r"(window system )?display",
    re.I)


class DisplayLost(AssertionError):
    """A client of the session could not reach its display."""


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
    """Xvfb on `display` (or a free display) with the window manager `wm`."""

    def __init__(self, wm, display=None):
        if wm not in WINDOW_MANAGERS:
            raise AssertionError("unknown window manager %r: one of %s"
                                 % (wm, ", ".join(sorted(WINDOW_MANAGERS))))
        self.wm = wm
        self.procs = []
        self.wm_proc = self.wm_log = self.env = None
        for attempt in range(3):
            self.home = tempfile.mkdtemp(prefix="vellacort-wm-")
            try:
                self._start_x(display)
                self._start_wm()
                return
            except BaseException as e:
                # Each X server started with -displayfd tries the displays in
                # use before it finds a free one, and on a busy machine a
                # client of one of those can fail to connect at that moment.
                # A manager (or probe window) that could not reach its display
                # is no fault of the manager's: start over; any other failure
                # stands.
                lost = isinstance(e, DisplayLost) or (
                    self.wm_proc is not None and DISPLAY_LOST.search(self.wm_output()))
                self.stop()
                if not lost or attempt == 2:
                    raise

    def _start_x(self, display):
        args = ["-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp",
                "-dpi", "96"]
        if display:
            # Never a manager (least of all mutter --replace) on someone
            # else's display.
            if subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=display),
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                raise RuntimeError("display %s is in use" % display)
            self.procs.append(subprocess.Popen(["Xvfb", display] + args,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        else:
            read_fd, write_fd = os.pipe()
            self.procs.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd)] + args, pass_fds=(write_fd,),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            os.close(write_fd)
            with os.fdopen(read_fd) as f:
                number = f.readline().strip()
            if not number:
                raise RuntimeError("Xvfb did not start")
            display = ":" + number
        self.display = display
        self.env = dict(os.environ, DISPLAY=self.display)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                     "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        # The number comes before the server takes clients on a busy machine.
        wait_for(self.reachable, what="Xvfb on " + self.display)

    def reachable(self):
        if self.procs[0].poll() is not None:
            raise RuntimeError("Xvfb on %s ended" % self.display)
        return subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _start_wm(self):
        command, self.wm_name, needs_bus = WINDOW_MANAGERS[self.wm]
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(self.env, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   # The manager's own windows stay off accessibility: mutter
                   # 48's frames (GTK 4) would otherwise start an AT-SPI bus on
                   # the manager's session bus and name it on the root window,
                   # where the toolkit looks first, and a program started
                   # after that joins it instead of a test's own bus.
                   GTK_A11Y="none", NO_AT_BRIDGE="1")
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
            raise type(e)("%s did not start: %s\n%s" % (self.wm, e, self.wm_output()))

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
        # A manager that has announced itself may not manage windows yet, and
        # a window mapped in that moment stays unmanaged: map throw-away
        # windows, one after another, until the manager lists one.
        deadline = time.monotonic() + 20
        while not self._probe(timeout=2):
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for the window manager to manage a "
                                     "window")
        wait_for(lambda: not self.clients(), timeout=10,
                 what="the window manager to let the window go")

    def _probe(self, timeout):
        probe = subprocess.Popen(["xmessage", "-timeout", "20", "probe"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            def managed():
                if probe.poll() is not None:
                    raise DisplayLost("the probe window ended: " + probe.stderr.read().strip())
                return self.clients()
            try:
                return wait_for(managed, timeout=timeout, what="the probe window")
            except DisplayLost:
                raise
            except AssertionError:
                return None
        finally:
            probe.kill()
            probe.wait()
            probe.stderr.close()

    def run(self, args, check=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise AssertionError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def property(self, window, name):
        return self.run(["xprop", "-id", str(window), name], check=False)

    def clients(self):
        """The managed windows, from the root's _NET_CLIENT_LIST."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def tells_frame_before_mapping(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTED"], check=False)
        return "_NET_REQUEST_FRAME_EXTENTS" in out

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
