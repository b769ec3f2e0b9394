"""A headless Wayland compositor for the real-window tests: weston with its
headless backend and the pixman renderer, in a runtime folder of its own,
optionally with its XWayland server, started and stopped by process id.

The program runs as a native client (no DISPLAY) or, with XWayland, as an X
client. Every request and event of a native client is in its log
(WAYLAND_DEBUG=client), which the tests read as the compositor saw it.
"""

import os
import re
import shutil
import socket
import subprocess
import tempfile

from harness import SCREEN_H, SCREEN_W, SHARE, SHIPPED, BIN, stop_processes, wait_for

_ARGUMENTS = None


def start_xvfb(size):
    """An Xvfb display of the given size for a nested compositor's window, on
    a display number the server picks itself: (process, display name)."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size,
         "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        return proc, ":" + f.readline().strip()


def weston_version():
    out = subprocess.run(["weston", "--version"], capture_output=True, text=True).stdout
    m = re.search(r"(\d+)\.(\d+)", out)
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


def backend_arguments(backend="headless"):
    """weston 10 (Debian 12) names its backend by module and its renderer by
    a flag; from weston 12 on (Debian 13's 14) both have names."""
    if weston_version() >= (12, 0):
        return ["--backend=" + backend, "--renderer=pixman"]
    return ["--backend=%s-backend.so" % backend, "--use-pixman"]


def skip_reason():
    if not shutil.which("weston"):
        return "Wayland test needs weston"
    plugins = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
    if not os.path.exists(plugins):
        return "Wayland test needs qt6-wayland"
    return None


class WestonSession:
    """weston, headless at 1280x1024, on a socket of its own."""

    def __init__(self, xwayland=False, display=None):
        """With `display` (an X display), weston runs in a window there
        instead, its pointer and keyboard those of that display; its panel
        and on-screen keyboard are left out, and it lets weston-debug read
        where it has placed the windows."""
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="vellacort-weston-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = os.path.join(self.runtime, "wayland-vc")
        self.log_path = os.path.join(self.home, "weston.log")
        args = ["weston"] + backend_arguments("x11" if display else "headless") + [
            "--width=%d" % SCREEN_W, "--height=%d" % SCREEN_H, "--socket=wayland-vc",
            "--idle-time=0", "--log=" + self.log_path]
        if display:
            config = os.path.join(self.home, "weston.ini")
            with open(config, "w") as f:
                f.write("[shell]\npanel-position=none\n[input-method]\npath=/bin/true\n")
            args += ["--config=" + config, "--debug"]
        if xwayland:
            args.append("--xwayland")
            # Where X servers put their sockets; weston 14 fails to start
            # XWayland without it (a minimal root has none until an X server
            # has run), and Xvfb makes it the same way.
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            if os.stat("/tmp/.X11-unix").st_uid == os.getuid():
                os.chmod("/tmp/.X11-unix", 0o1777)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        if display:
            env["DISPLAY"] = display
        self.procs.append(subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        try:
            wait_for(self._answers, timeout=20, what="weston")
            # What the program gets: the compositor's socket by its path,
            # whatever XDG_RUNTIME_DIR the accessibility bus gives it.
            self.env = dict(env, WAYLAND_DISPLAY=self.socket)
            self.env.pop("DISPLAY", None)
            if xwayland:
                number = wait_for(self._xwayland_display, timeout=20, what="XWayland")
                self.env["DISPLAY"] = ":" + number
        except BaseException:
            self.stop()
            raise

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _answers(self):
        if self.procs[0].poll() is not None:
            raise AssertionError("weston ended with %d:\n%s" % (self.procs[0].returncode,
                                                               self.log()[-2000:]))
        if not os.path.exists(self.socket):
            return False
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(self.socket)
            except OSError:
                return False
        return True

    def _xwayland_display(self):
        # weston starts XWayland when the first X client connects and says
        # where it listens as it loads the module.
        m = re.search(r"xserver listening on display :(\d+)", self.log())
        return m.group(1) if m else None

    def placed(self, title):
        """(left, top, right, bottom) of the window titled `title` as weston
        placed it, decoration included; None while it has none."""
        out = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                             text=True, timeout=30).stdout
        m = re.search(r"top-level window '%s' .*?\n\s*position: \((-?\d+), (-?\d+)\) -> "
                      r"\((-?\d+), (-?\d+)\)" % re.escape(title), out)
        return tuple(int(v) for v in m.groups()) if m else None

    def stop(self):
        stop_processes(self.procs)
        self.procs = []
        shutil.rmtree(self.home, ignore_errors=True)


class Trace:
    """The Wayland requests and events of the program, from its log."""

    # libwayland 1.21 (Debian 12) writes "-> xdg_toplevel@25.set_title(...)";
    # 1.23 (Debian 13) names the event queue first and writes "#" for "@".
    LINE = re.compile(r"^\[\s*[\d.]+\]\s+(?:\{[^}]*\}\s+)?(->\s+)?(\w+)[@#](\d+)\.(\w+)"
                      r"\((.*)\)\s*$")

    def __init__(self, text):
        self.records = []
        for line in text.splitlines():
            m = self.LINE.match(line)
            if m:
                sent, interface, number, message, args = m.groups()
                self.records.append((bool(sent), interface, int(number), message, args))

    def toplevel_titled(self, title):
        """The xdg_toplevel object whose first title was `title`."""
        for sent, interface, number, message, args in self.records:
            if interface == "xdg_toplevel" and message == "set_title" and args == '"%s"' % title:
                return number
        return None

    def of(self, number, interface="xdg_toplevel"):
        return [(sent, message, args) for sent, i, n, message, args in self.records
                if i == interface and n == number]

    def titles(self, number):
        return [args.strip('"') for sent, message, args in self.of(number)
                if message == "set_title"]


class WaylandApp:
    """The program in a fresh folder with the shipped files, its output and
    Wayland trace in a log file."""

    def __init__(self, session, env, files=SHIPPED, trace=True):
        self.dir = tempfile.mkdtemp(prefix="vellacort-")
        for name in files:
            shutil.copy(os.path.join(SHARE, name), os.path.join(self.dir, name))
        out, self.log = tempfile.mkstemp(prefix="vellacort-output-", suffix=".log")
        env = dict(session.env, **env)
        if trace:
            env["WAYLAND_DEBUG"] = "client"
        with os.fdopen(out, "wb") as f:
            self.proc = subprocess.Popen([BIN], cwd=self.dir, env=env, stdout=f,
                                         stderr=subprocess.STDOUT)

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def trace(self):
        return Trace(self.output())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
        os.remove(self.log)
