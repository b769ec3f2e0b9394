"""The program as a native Wayland client under a headless weston, read and
operated through the AT-SPI bus (there is no Wayland counterpart of
xdotool), with the client's own Wayland trace telling what it asked of the
compositor and what the compositor told it.
"""

import json
import os
import subprocess
import sys
import unittest

import test_atspi
from harness import ABOUT_CAPTION, BIN, LONG_CAPTION, SHORT_CAPTION, wait_for
from wlsession import WaylandApp, WestonSession, skip_reason

FIGURE_NAMES = ("Food", "Shields", "Trade")


class WaylandTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        reason = skip_reason() or test_atspi.skip_reason()
        if not BIN:
            reason = "VELLACORT_BIN not set"
        if reason:
            raise unittest.SkipTest(reason)
        cls.weston = WestonSession(xwayland=getattr(cls, "xwayland", False))
        try:
            cls.bus = test_atspi.AccessibilityBus(cls.weston)
        except BaseException:
            cls.weston.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.bus.stop()
        cls.weston.stop()

    # --- the screen-reader side ------------------------------------------

    def query(self, *command):
        result = subprocess.run([self.bus.python, os.path.abspath(__file__), "--client"] +
                                [str(c) for c in command], env=self.bus.env,
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise AssertionError("AT-SPI client %s failed: %s" % (command, result.stderr.strip()))
        return json.loads(result.stdout)

    def act_in_background(self, *command):
        """An action that opens a modal box answers only once the box has
        closed: it runs beside the test."""
        proc = subprocess.Popen([self.bus.python, os.path.abspath(__file__), "--client", "act"] +
                                [str(c) for c in command], env=self.bus.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (proc.poll() is None and proc.kill(), proc.wait()))
        return proc

    def tree(self, app):
        return self.query("tree", app.proc.pid) or []

    def node(self, app, role, name):
        found = [c for c in self.tree(app) if c["role"] == role and c["name"] == name]
        return found[0] if len(found) == 1 else None

    def wait_node(self, app, role, name, what=None):
        return wait_for(lambda: self.node(app, role, name), timeout=15,
                        what=what or "%s %r on the bus" % (role, name))

    def figures(self, app):
        return [c["name"] for c in self.tree(app)
                if c["role"] == "label" and test_atspi.FIGURE.match(c["name"])]

    # --- the program -------------------------------------------------------

    def start(self, **kwargs):
        app = WaylandApp(self.weston, {"DBUS_SESSION_BUS_ADDRESS":
                                       self.bus.env["DBUS_SESSION_BUS_ADDRESS"]}, **kwargs)
        self.addCleanup(app.stop)
        return app

    def start_main(self):
        """Starts the program and passes its About box with OK."""
        app = self.start()
        self.wait_node(app, "push button", "OK", "the About box's OK on the bus")
        self.assertTrue(self.query("act", app.proc.pid, "push button", "OK", "Press"))
        main = self.wait_node(app, "frame", LONG_CAPTION, "the main window on the bus")
        toplevel = wait_for(lambda: app.trace().toplevel_titled(LONG_CAPTION), timeout=5,
                            what="the main window's toplevel")
        return app, main, toplevel

    def assertNoFault(self, app):
        output = app.output()
        self.assertNotIn("Protocol error", output)
        self.assertNotIn("error", [m for s, i, n, m, a in app.trace().records if not s])
        self.assertIsNone(app.proc.poll(), output[-2000:])

    # --- the tests ---------------------------------------------------------

    def test_starts_as_a_native_client_with_fixed_windows(self):
        app, main, toplevel = self.start_main()
        trace = app.trace()
        about = trace.toplevel_titled(ABOUT_CAPTION)
        self.assertIsNotNone(about, "the About box came first")
        self.assertLess(about, toplevel)
        for number in (about, toplevel):
            sizes = {m: a for s, m, a in trace.of(number) if m in ("set_min_size", "set_max_size")}
            self.assertEqual(sizes["set_min_size"], sizes["set_max_size"], "fixed size")
            self.assertNotIn("set_maximized", [m for s, m, a in trace.of(number)])
        # The About box has gone: its toplevel was destroyed.
        wait_for(lambda: ("destroy" in [m for s, m, a in app.trace().of(about)]), timeout=5,
                 what="the About box to close")
        self.assertEqual(self.figures(app), ["Food 0", "Shields 0", "Trade 0"])
        self.assertTrue(self.query("act", app.proc.pid, "check box", "River", "Toggle"))
        wait_for(lambda: self.figures(app) == ["Food 0", "Shields 0", "Trade 2"], timeout=5,
                 what="River's Trade")
        self.assertNoFault(app)

    def test_always_on_top_is_offered_as_not_available(self):
        app, _, toplevel = self.start_main()
        item = self.node(app, "menu item", "Always on Top")
        self.assertIsNotNone(item)
        self.assertNotIn("checked", item["states"])
        self.assertNotIn("enabled", item["states"])
        self.assertNotIn("sensitive", item["states"])
        # Pressed anyway through the bus, it does nothing.
        self.query("act", app.proc.pid, "menu item", "Always on Top", "Press")
        self.assertNotIn("checked", self.node(app, "menu item", "Always on Top")["states"])
        self.assertNoFault(app)

    def test_minimise_keeps_the_short_title(self):
        app, _, toplevel = self.start_main()
        self.assertTrue(self.query("act", app.proc.pid, "menu item", "Minimize", "Press"))

        def after_minimise():
            records = app.trace().of(toplevel)
            sent = [m for s, m, a in records if s]
            if "set_minimized" not in sent:
                return None
            at = [m for s, m, a in records].index("set_minimized")
            # The compositor's answer: a configure with the window no
            # longer active (activated is state 4 of xdg_toplevel).
            return [a for s, m, a in records[at:] if not s and m == "configure"] or ["none"]
        configures = wait_for(after_minimise, timeout=10, what="the minimise request")
        # weston 10 answers nothing (no configure, the window stays
        # "activated"); the program reads the bus's question only after the
        # toolkit's report of a normal window, which it has then held.
        print("configures after set_minimized:", configures)
        frames = [c for c in self.tree(app) if c["role"] == "frame"]
        titles = app.trace().titles(toplevel)
        self.assertEqual(titles[titles.index(LONG_CAPTION):], [LONG_CAPTION, SHORT_CAPTION])
        # As on X11, a minimised window is unnamed on the bus.
        print("frames while minimised:", frames)
        self.assertEqual([c["name"] for c in frames], [""])
        self.assertNoFault(app)

    def test_message_box(self):
        app, _, _ = self.start_main()
        self.act_in_background(app.proc.pid, "menu item", "Using Online Help", "Press")
        box = self.wait_node(app, "alert", "Using Online Help")
        self.assertTrue(any(c["role"] == "label" and c["name"].startswith("1. Select")
                            for c in self.tree(app)))
        self.assertTrue(self.query("act", app.proc.pid, "push button", "OK", "Press"))
        wait_for(lambda: not self.node(app, "alert", "Using Online Help"), timeout=10,
                 what="the box to close")
        self.assertNoFault(app)

    def test_accessible_positions_are_window_relative(self):
        app, _, _ = self.start_main()
        frame = self.query("extents", app.proc.pid, "frame", LONG_CAPTION)
        box = self.query("extents", app.proc.pid, "check box", "Irrigation")
        print("main window", frame, "Irrigation", box)
        # Qt on Wayland knows no position of its windows on the screen.
        self.assertEqual(frame[:2], [0, 0])
        self.assertTrue(0 < box[0] < frame[2] and 0 < box[1] < frame[3], box)


def client(argv):
    if argv[0] == "tree":
        # Walked while windows open and close: an object that has gone
        # between listing and reading is passed over, as a screen reader does.
        from gi.repository import GLib
        import pyatspi
        role_names = {value: key[len("ROLE_"):].lower().replace("_", " ")
                      for key, value in vars(pyatspi).items()
                      if key.startswith("ROLE_") and isinstance(value, int)}
        found = []
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != int(argv[1]):
                continue
            stack = list(app)
            while stack:
                node = stack.pop(0)
                try:
                    if node is None:
                        continue
                    found.append({"role": role_names.get(node.getRole(), "unknown"),
                                  "name": node.name,
                                  "states": [pyatspi.stateToString(s)
                                             for s in node.getState().getStates()]})
                    stack[0:0] = list(node)
                except (GLib.GError, ValueError):  # gone: no children, count -1
                    continue
            return found
        return None
    if argv[0] == "extents":
        import pyatspi
        pid, role, name = int(argv[1]), argv[2], argv[3]
        role_names = {value: key[len("ROLE_"):].lower().replace("_", " ")
                      for key, value in vars(pyatspi).items()
                      if key.startswith("ROLE_") and isinstance(value, int)}
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != pid:
                continue
            stack = list(app)
            while stack:
                node = stack.pop()
                if node is None:
                    continue
                if role_names.get(node.getRole()) == role and node.name == name:
                    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    return [e.x, e.y, e.width, e.height]
                stack.extend(node)
        raise LookupError("%s %r not found" % (role, name))
    return test_atspi.client(argv)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--client"]:
        print(json.dumps(client(sys.argv[2:])))
    else:
        unittest.main()
