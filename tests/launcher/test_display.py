"""The program started where its display does not answer: DISPLAY naming an X
server that is not there, WAYLAND_DISPLAY naming a socket nobody listens on,
or neither set, or a display that takes the connection and then says nothing.
It ends with its own one-line message and status 1 instead of Qt's abort or
a wait without end, and runs as a Wayland client when only a Wayland display
answers (a headless weston started by the test)."""

import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import unittest

BIN = os.environ.get("VELLACORT_BIN", "")
SHARE = os.environ.get("VELLACORT_SHARE", "")
WESTON = os.environ.get("VELLACORT_WESTON", "")
SHIPPED = ("Terrain.dat", "Special.dat", "license.txt", "vellacort.hlp")
WAYLAND_TITLE = 'set_title("About Vellacort T.Y.C.")'


def unused_x_display():
    """A display number no X server holds on this machine."""
    for number in range(700, 1000):
        if not any(os.path.exists(p % number) for p in ("/tmp/.X11-unix/X%d", "/tmp/.X%d-lock")):
            return ":%d" % number
    raise unittest.SkipTest("no unused X display number")


class SilentDisplay:
    """A listening socket that accepts every connection and never sends a
    byte: a display that hangs."""

    def __init__(self, family, address):
        self.socket = socket.socket(family, socket.SOCK_STREAM)
        self.socket.bind(address)
        self.socket.listen(8)
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def close(self):
        # Shutting the listening socket down wakes the accepting thread.
        try:
            self.socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.thread.join(5)
        self.socket.close()
        for connection in self.accepted:
            connection.close()


def silent_x_display():
    """A silent display on the TCP port of an X display number that is free
    here, and that number as DISPLAY names it. The numbers lie above those of
    unused_x_display: xcb tries the TCP port when a display's socket file is
    missing, and a dead display must stay dead."""
    for number in range(1000, 1300):
        try:
            return SilentDisplay(socket.AF_INET, ("127.0.0.1", 6000 + number)), \
                "127.0.0.1:%d" % number
        except OSError:
            continue
    raise unittest.SkipTest("no free X display port")


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


@unittest.skipUnless(BIN and os.path.exists(BIN), "VELLACORT_BIN not built")
class NoDisplayTest(unittest.TestCase):

    def setUp(self):
        self.runtime = tempfile.mkdtemp(prefix="vellacort-display-")
        self.addCleanup(shutil.rmtree, self.runtime, True)
        os.chmod(self.runtime, 0o700)
        self.work = tempfile.mkdtemp(prefix="vellacort-work-")
        self.addCleanup(shutil.rmtree, self.work, True)
        for name in SHIPPED:
            shutil.copy(os.path.join(SHARE, name), self.work)
        # A socket file left behind by a compositor that has ended: it is
        # there, but nobody listens on it.
        self.stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(self.stale.close)
        self.stale.bind(os.path.join(self.runtime, "wayland-stale"))
        self.dead_x = unused_x_display()

    def environment(self, display, wayland):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        if display:
            env["DISPLAY"] = display
        if wayland:
            env["WAYLAND_DISPLAY"] = wayland
        return env

    def test_ends_with_its_own_message(self):
        x = self.dead_x
        cases = [
            (None, None,
             "set DISPLAY to an X server to run this program."),
            (x, None, "DISPLAY=%s does not answer." % x),
            (None, "wayland-absent", "WAYLAND_DISPLAY=wayland-absent does not answer."),
            (None, "wayland-stale", "WAYLAND_DISPLAY=wayland-stale does not answer."),
            (None, os.path.join(self.runtime, "wayland-stale"),
             "WAYLAND_DISPLAY=%s/wayland-stale does not answer." % self.runtime),
            (x, "wayland-stale",
             "neither DISPLAY=%s nor WAYLAND_DISPLAY=wayland-stale answers." % x),
        ]
        for display, wayland, message in cases:
            with self.subTest(DISPLAY=display, WAYLAND_DISPLAY=wayland):
                result = subprocess.run([BIN], cwd=self.work,
                                        env=self.environment(display, wayland),
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 1, result.stderr)
                # One line of the program's, nothing of the toolkit's.
                self.assertEqual(result.stderr, "Vellacort: no display: %s\n" % message)
                self.assertEqual(result.stdout, "")

    def test_gives_up_on_a_display_that_never_answers(self):
        silent_x, x = silent_x_display()
        self.addCleanup(silent_x.close)
        silent_wayland = SilentDisplay(socket.AF_UNIX,
                                       os.path.join(self.runtime, "wayland-silent"))
        self.addCleanup(silent_wayland.close)
        cases = [
            (x, None, "DISPLAY=%s does not answer." % x, silent_x),
            (None, "wayland-silent", "WAYLAND_DISPLAY=wayland-silent does not answer.",
             silent_wayland),
        ]
        for display, wayland, message, silent in cases:
            with self.subTest(DISPLAY=display, WAYLAND_DISPLAY=wayland):
                # A few seconds of patience, well inside the timeout: a program
                # that waits for ever fails here instead of hanging the run.
                result = subprocess.run([BIN], cwd=self.work,
                                        env=self.environment(display, wayland),
                                        capture_output=True, text=True, timeout=20)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, "Vellacort: no display: %s\n" % message)
                self.assertEqual(result.stdout, "")
                self.assertTrue(silent.accepted, "the program never connected")

    @unittest.skipUnless(WESTON, "needs weston")
    def test_runs_as_a_wayland_client_when_only_wayland_answers(self):
        weston = subprocess.Popen(
            [WESTON, "--backend=headless-backend.so", "--shell=kiosk-shell.so", "--no-config",
             "--socket=wayland-vellacort", "--idle-time=0"],
            env=self.environment(None, None), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.addCleanup(weston.wait, 10)
        self.addCleanup(weston.terminate)
        socket_path = os.path.join(self.runtime, "wayland-vellacort")
        wait_for(lambda: os.path.exists(socket_path) or weston.poll() is not None, 20, "weston")
        self.assertIsNone(weston.poll(), "weston did not start")
        # WAYLAND_DEBUG shows every Wayland request the program makes.
        log_path = os.path.join(self.runtime, "program.log")
        env = dict(self.environment(self.dead_x, "wayland-vellacort"), WAYLAND_DEBUG="client")
        with open(log_path, "w") as log:
            program = subprocess.Popen([BIN], cwd=self.work, env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.addCleanup(program.wait)
        self.addCleanup(program.kill)

        def output():
            with open(log_path, errors="replace") as f:
                return f.read()
        wait_for(lambda: WAYLAND_TITLE in output() or program.poll() is not None, 20,
                 "the About box on Wayland")
        self.assertIsNone(program.poll(), output()[-2000:])
        self.assertIn(WAYLAND_TITLE, output())
        self.assertNotIn("no display", output())


if __name__ == "__main__":
    unittest.main()
