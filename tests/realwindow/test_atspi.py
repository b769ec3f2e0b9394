"""The program as a screen reader meets it, through the AT-SPI bus.

Each test class starts its own session D-Bus, AT-SPI bus and registry beside
its Xvfb display and stops them by process id at the end. The program is read
and operated from a separate process through pyatspi, as a screen reader
would; keys go through the real keyboard (XTEST).
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from harness import SHARE, RealWindowTest, open_main_window, stop_processes, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
FIGURE = re.compile(r"^(Food|Shields|Trade) (-?\d+)$")
ERROR_BOX = "^Unanticipated Error!$"


def terrains_with(name, numbers):
    """The shipped Terrain.dat with the record called `name` holding
    `numbers` (Food, Shields, Trade and the three bonuses) instead."""
    with open(os.path.join(SHARE, "Terrain.dat"), "rb") as f:
        data = bytearray(f.read())
    for at in range(0, len(data), 26):
        if data[at:at + 10].decode("cp1252").rstrip() == name:
            struct.pack_into("<6h", data, at + 10, *numbers)
            return bytes(data)
    raise LookupError(name)


def pyatspi_python():
    """A Python that can import pyatspi (Debian's, when another one runs the tests)."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.path.exists(python) and subprocess.run(
                [python, "-c", "import pyatspi"], capture_output=True).returncode == 0:
            return python
    return None


class AccessibilityBus:
    """A session D-Bus with the AT-SPI bus (accessibility switched on) and registry."""

    def __init__(self, session):
        self.procs = []
        self.python = pyatspi_python()
        self.runtime = tempfile.mkdtemp(prefix="vellacort-a11y-")
        try:
            read_fd, write_fd = os.pipe()
            dbus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--print-address=%d" % write_fd, "--address=unix:dir=" + self.runtime],
                pass_fds=(write_fd,), env=dict(session.env, XDG_RUNTIME_DIR=self.runtime),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_fd)
            self.procs.append(dbus)
            with os.fdopen(read_fd) as f:
                address = f.readline().strip()
            if not address:
                raise RuntimeError("the session D-Bus did not start")
            self.env = dict(session.env, DBUS_SESSION_BUS_ADDRESS=address,
                            XDG_RUNTIME_DIR=self.runtime)
            # --a11y=1 sets org.a11y.Status.IsEnabled, as a desktop with a
            # screen reader running does; Qt then puts itself on the bus.
            self._start([BUS_LAUNCHER, "--launch-immediately", "--a11y=1"])
            wait_for(self._bus_ready, what="the AT-SPI bus")
            self._start([REGISTRY])
            wait_for(lambda: self.query("ping") == "pong", timeout=15, what="the AT-SPI registry")
        except BaseException:
            self.stop()
            raise

    def _start(self, args):
        self.procs.append(subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))

    def _bus_ready(self):
        # Asked without calling the name: a call before the launcher owns it
        # would have the session bus start a second launcher, which then
        # names its own AT-SPI bus on the display.
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, capture_output=True, text=True)
        return result.returncode == 0 and "boolean true" in result.stdout

    def program_env(self):
        """What the program needs in its environment to join this bus."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
                "XDG_RUNTIME_DIR": self.runtime}

    def query(self, *command):
        """Runs one command of the screen-reader side (see client()) and returns its answer."""
        result = subprocess.run([self.python, os.path.abspath(__file__), "--client"] +
                                [str(c) for c in command],
                                env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise AssertionError("AT-SPI client %s failed: %s" % (command, result.stderr.strip()))
        return json.loads(result.stdout)

    def stop(self):
        # The bus launcher stops the accessibility bus it started itself.
        stop_processes(self.procs)
        self.procs = []
        shutil.rmtree(self.runtime, ignore_errors=True)


def skip_reason():
    missing = [p for p in (BUS_LAUNCHER, REGISTRY) if not os.path.exists(p)]
    missing += [p for p in ("dbus-daemon", "dbus-send") if not shutil.which(p)]
    if missing:
        return "AT-SPI test needs at-spi2-core and dbus: missing " + ", ".join(missing)
    if not pyatspi_python():
        return "AT-SPI test needs python3-pyatspi"
    return None


class AccessibilityBusTest(RealWindowTest):
    """A real-window test with its own AT-SPI bus, for the whole class."""

    @staticmethod
    def skip_reason():
        return skip_reason()

    @classmethod
    def setUpClass(cls):
        reason = cls.skip_reason()
        if reason:
            raise unittest.SkipTest(reason)
        super().setUpClass()
        try:
            cls.bus = AccessibilityBus(cls.x)
        except BaseException:
            cls.x.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.bus.stop()
        super().tearDownClass()


class ScreenReaderTest(AccessibilityBusTest):

    def start_main(self, extra=None):
        app = self.start(env=self.bus.program_env(), extra=extra)
        main = open_main_window(app)
        # The program joins the bus on its own time, later on a busy machine.
        wait_for(lambda: self.controls(app), timeout=15, what="the program on the bus")
        return app, main

    def controls(self, app):
        return self.bus.query("tree", app.proc.pid)

    def find(self, app, role, name):
        found = [c for c in self.controls(app) if c["role"] == role and c["name"] == name]
        self.assertEqual(len(found), 1, "%s %r on the bus" % (role, name))
        return found[0]

    def figures(self, app):
        return [c["name"] for c in self.controls(app)
                if c["role"] == "label" and FIGURE.match(c["name"])]

    def wait_figures(self, app, expected):
        try:
            wait_for(lambda: self.figures(app) == expected, timeout=5, what="figures")
        except AssertionError:
            self.assertEqual(self.figures(app), expected)

    def checked(self, app, role, name):
        return "checked" in self.find(app, role, name)["states"]

    def test_figures_are_named_by_heading_and_current_value(self):
        app, main = self.start_main()
        self.assertEqual(self.figures(app), ["Food 0", "Shields 0", "Trade 0"])
        # With no terrain chosen River alone adds its Trade.
        self.assertEqual(self.bus.query("act", app.proc.pid, "check box", "River", "Toggle"), True)
        self.wait_figures(app, ["Food 0", "Shields 0", "Trade 2"])
        self.assertTrue(self.checked(app, "check box", "River"))
        # Desert, the first entry, picked from the keyboard; River stays ticked.
        self.x.key(main, "Down")
        self.wait_figures(app, ["Food 0", "Shields 1", "Trade 2"])
        self.bus.query("act", app.proc.pid, "check box", "River", "Toggle")
        self.wait_figures(app, ["Food 0", "Shields 1", "Trade 0"])
        self.assertFalse(self.checked(app, "check box", "River"))

    def test_names_are_read_without_their_padding(self):
        app, main = self.start_main()
        self.x.key(main, "Down")
        wait_for(lambda: [c for c in self.controls(app)
                          if c["role"] == "combo box" and c["name"] == "Desert"],
                 timeout=5, what="the Type list named Desert")
        names = [c["name"] for c in self.controls(app)]
        # The Type list's entries, the special list's, and no name padded.
        for name in ("Desert", "Glacier", "Oasis", "Oil"):
            self.assertIn(name, names)
        self.assertEqual([n for n in names if n != n.rstrip(" ")], [])
        self.assertEqual(self.figures(app), ["Food 0", "Shields 1", "Trade 0"])

    def test_review_meets_no_object_that_is_never_drawn(self):
        app, main = self.start_main()
        # After a result has been announced, the object that carried it (on
        # Qt 6.4) is still in the tree; a review must pass over it.
        self.x.key(main, "Down")
        self.wait_figures(app, ["Food 0", "Shields 1", "Trade 0"])
        reviewed = self.bus.query("visible tree", app.proc.pid)
        self.assertIn(("check box", "Polluted"), [(c["role"], c["name"]) for c in reviewed])
        self.assertEqual([c for c in reviewed if c["role"] in ("status bar", "notification")], [])

    def test_boxes_and_options_expose_their_states(self):
        app, _ = self.start_main()
        options = {c["name"]: "checked" in c["states"] for c in self.controls(app)
                   if c["role"] == "radio button"}
        self.assertEqual(options, {"Communism, Fundamentalism, Monarchy": True,
                                   "Democracy, Republic": False, "Despotism, (Anarchy)": False})
        boxes = [c for c in self.controls(app) if c["role"] == "check box"]
        self.assertEqual(sorted(c["name"] for c in boxes),
                         sorted(["Polluted", "River", "Irrigation", "Mining", "Road", "Farm",
                                 "Railroad", "Superhwy", "Harbor", "Offshore Platform"]))
        for box in boxes:
            self.assertNotIn("checked", box["states"], box["name"])
            self.assertIn("focusable", box["states"], box["name"])
            self.assertIn("Toggle", box["actions"], box["name"])
        # A farm needs irrigation: toggling Farm through the bus runs the same
        # rules as a click.
        self.bus.query("act", app.proc.pid, "check box", "Farm", "Toggle")
        wait_for(lambda: self.checked(app, "check box", "Irrigation"), timeout=5,
                 what="Irrigation ticked by Farm")
        self.bus.query("act", app.proc.pid, "radio button", "Despotism, (Anarchy)", "Toggle")
        wait_for(lambda: self.checked(app, "radio button", "Despotism, (Anarchy)"), timeout=5,
                 what="Despotism chosen")
        self.assertFalse(self.checked(app, "radio button", "Communism, Fundamentalism, Monarchy"))

    def test_access_keys_are_announced_and_work(self):
        app, main = self.start_main()
        bindings = {(c["role"], c["name"]): c["actions"] for c in self.controls(app)}
        self.assertEqual(bindings[("push button", "Check All")]["Press"], "Alt+C")
        self.assertEqual(bindings[("push button", "Clear All")]["Press"], "Alt+E")
        for menu, key in (("File", "Alt+F"), ("Window", "Alt+W"), ("Help", "Alt+H")):
            self.assertEqual(bindings[("menu item", menu)]["ShowMenu"], key)
        improvements = ["Irrigation", "Mining", "Road", "Farm", "Railroad", "Superhwy", "Harbor",
                        "Offshore Platform"]
        ticked = lambda: [n for n in improvements if self.checked(app, "check box", n)]
        self.x.key(main, "alt+c")
        wait_for(lambda: ticked() == [n for n in improvements if n != "Mining"], timeout=5,
                 what="Check All by Alt+C")
        self.x.key(main, "alt+e")
        wait_for(lambda: ticked() == [], timeout=5, what="Clear All by Alt+E")
        # Always on Top through its menu and access keys, read back from the bus.
        self.assertTrue(self.checked(app, "menu item", "Always on Top"))
        self.x.key(main, "alt+w")
        time.sleep(0.2)
        self.x.key(main, "t")
        wait_for(lambda: not self.checked(app, "menu item", "Always on Top"), timeout=5,
                 what="Always on Top switched off")

    def timed_act(self, app, role, name, action):
        """Sends an action over the bus; returns its answer and how long it took."""
        started = time.monotonic()
        answer = self.bus.query("act", app.proc.pid, role, name, action)
        return answer, time.monotonic() - started

    def test_an_action_under_the_last_overflow_box_waits_for_the_cascade(self):
        # Mining overflows Shields: ticking it unticks Irrigation, and both
        # recalculations of that cascade fail, each with its box.
        app, main = self.start_main(
            extra={"Terrain.dat": terrains_with("Forest", (1, 2, 1, 1, 32767, 1))})
        self.x.key(main, "Down", "Down")
        self.wait_figures(app, ["Food 1", "Shields 2", "Trade 1"])
        self.bus.query("act", app.proc.pid, "check box", "Irrigation", "Toggle")
        self.wait_figures(app, ["Food 2", "Shields 2", "Trade 1"])

        # The action answers while the box its own calculation opened is up.
        answer, took = self.timed_act(app, "check box", "Mining", "Toggle")
        self.assertTrue(answer)
        first = app.wait_window(ERROR_BOX)
        print("Mining's toggle answered in %.3f s" % took)
        self.x.key(first, "Return")
        wait_for(lambda: [w for w in app.windows(ERROR_BOX) if w != first], timeout=5,
                 what="the second overflow box")
        last = app.windows(ERROR_BOX)[0]
        self.x.settle(last, "the second overflow box")
        # Irrigation asked for under the cascade's last box.
        answer, took = self.timed_act(app, "check box", "Irrigation", "Toggle")
        print("Irrigation's toggle under the last box answered in %.3f s" % took)
        self.assertTrue(answer)
        self.assertEqual(app.windows(ERROR_BOX), [last], "the box closed before the answer")
        self.x.key(last, "Return")
        wait_for(lambda: not app.windows(ERROR_BOX), timeout=5, what="the box closed")
        # The cascade ends, then Irrigation is applied as an action of its
        # own: whatever the boxes show, the figures are theirs.
        time.sleep(0.5)
        ticked = tuple(n for n in ("Irrigation", "Mining") if self.checked(app, "check box", n))
        figures_for = {("Irrigation",): ["Food 2", "Shields 2", "Trade 1"],
                       ("Mining",): ["Food 1", "Shields 2", "Trade 1"]}
        self.assertIn(ticked, figures_for)
        self.assertEqual(self.figures(app), figures_for[ticked])
        self.assertEqual(ticked, ("Irrigation",))
        self.assertEqual(app.windows(ERROR_BOX), [])

    def test_check_all_pressed_through_the_bus(self):
        app, _ = self.start_main()
        self.bus.query("act", app.proc.pid, "push button", "Check All", "Press")
        wait_for(lambda: self.checked(app, "check box", "Offshore Platform"), timeout=5,
                 what="Check All pressed")
        self.assertFalse(self.checked(app, "check box", "Mining"))
        # Trade: River is not ticked, Road adds nothing to an empty terrain.
        self.assertEqual(self.figures(app), ["Food 0", "Shields 0", "Trade 0"])


# --- the screen-reader side, run with a Python that has pyatspi -----------

def client(argv):
    import pyatspi

    # A role is named after its constant ("push button" for ROLE_PUSH_BUTTON),
    # not by the text the library prints, which differs between versions
    # (libatspi 2.46 "push button", 2.56 "button").
    role_names = {value: name[len("ROLE_"):].lower().replace("_", " ")
                  for name, value in vars(pyatspi).items()
                  if name.startswith("ROLE_") and isinstance(value, int)}

    def role(node):
        return role_names.get(node.getRole(), "unknown")

    def application(pid):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def walk(node):
        for child in node:
            if child is None:
                continue
            yield child
            yield from walk(child)

    def describe(node):
        actions = {}
        try:
            action = node.queryAction()
            actions = {action.getName(i): action.getKeyBinding(i) for i in range(action.nActions)}
        except NotImplementedError:
            pass
        return {"role": role(node), "name": node.name,
                "states": [pyatspi.stateToString(s) for s in node.getState().getStates()],
                "actions": actions}

    command, args = argv[0], argv[1:]
    if command == "ping":
        pyatspi.Registry.getDesktop(0).childCount
        return "pong"
    app = application(int(args[0]))
    if app is None:
        return None
    if command == "tree":
        return [describe(n) for n in walk(app)]
    if command == "visible tree":
        # What a review walks: only into objects that say they are visible.
        def visible(node):
            for child in node:
                if child is not None and child.getState().contains(pyatspi.STATE_VISIBLE):
                    yield child
                    yield from visible(child)
        return [describe(n) for n in visible(app)]
    if command == "act":
        wanted_role, name, action_name = args[1:4]
        for node in walk(app):
            if role(node) == wanted_role and node.name == name:
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                return bool(action.doAction(names.index(action_name)))
        raise LookupError("%s %r not found" % (wanted_role, name))
    raise ValueError("unknown command " + command)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--client"]:
        print(json.dumps(client(sys.argv[2:])))
    else:
        unittest.main()
