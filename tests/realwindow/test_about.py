"""The About box as the window manager sees it: the start-up window, the box
opened from Help > About, and the context-help popup."""

import os
import re
import subprocess
import threading
import time
import unittest

from harness import ABOUT_CAPTION, LONG_CAPTION, WM, RealWindowTest, open_main_window, wait_for

ABOUT = "^" + re.escape(ABOUT_CAPTION) + "$"
MAIN = "^" + re.escape(LONG_CAPTION) + "$"

# Client-area size of the box: 6330 x 4665 twips.
ABOUT_SIZE = (422, 311)
# The River box of the main window, relative to its client area (menu bar
# included): the middle of its caption.
RIVER = (48, 99)
RIVER_AREA = (28, 89, 52, 21)
# Managers that honour no minimise request for the box, which offers none
# (measured: its WM_STATE never changes).
MINIMISE_REFUSED = {"mutter", "icewm"}


class XEvents:
    """The events the X server reports about a window's properties (or, for
    the root window, also the requests sent to the window manager), as
    (event, window, atom or message type), each as it comes: polling misses
    a state that lasts milliseconds."""

    MARK = "VELLACORT_TEST_MARK"

    def __init__(self, session, window=None):
        target = ["-id", str(window)] if window else ["-root"]
        masks = ["-event", "property"] + ([] if window else ["-event", "substructure"])
        self.events = []
        self._proc = subprocess.Popen(["xev"] + target + masks, env=session.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

        # Listening once a property of the test's own, set again until then,
        # is reported.
        def mark():
            session.run(["xprop"] + target + ["-f", self.MARK, "8s", "-set", self.MARK, "1"])
            return self.count("PropertyNotify", self.MARK)
        wait_for(mark, interval=0.1, what="xev to listen")

    def _read(self):
        # Each event: a heading line (the event and its window), then
        # indented lines, the atom or message type in the first of them.
        heading = None
        for line in self._proc.stdout:
            found = re.match(r"(\w+) event, .*window (0x[0-9a-f]+)", line)
            if found:
                heading = (found.group(1), int(found.group(2), 16))
                continue
            name = re.match(r"\s+(?:atom|message_type) 0x[0-9a-f]+ \((\w+)\)", line)
            if heading and name:
                self.events.append(heading + (name.group(1),))
                heading = None

    def count(self, event, name, window=None):
        return sum(1 for e, w, n in list(self.events)
                   if e == event and n == name and window in (None, w))

    def stop(self):
        self._proc.terminate()
        self._proc.wait(5)
        self._thread.join(5)
        self._proc.stdout.close()


class AboutBoxTest(RealWindowTest):
    def about_box(self, app):
        return app.wait_window(ABOUT)

    def popups(self, app):
        """The program's mapped override-redirect windows (menus, help popups)."""
        out = self.x.run(["xdotool", "search", "--all", "--pid", str(app.proc.pid),
                          "--onlyvisible", "--class", "."], check=False)
        found = []
        for window in (int(w) for w in out.split()):
            info = self.x.run(["xwininfo", "-id", str(window)], check=False)
            if "Override Redirect State: yes" in info and "IsViewable" in info:
                found.append(window)
        return found

    def pixels(self, window, area):
        """Raw RGB of an area of a window's client, for before/after checks,
        once it is the same twice in a row (a compositing manager may still be
        fading a closed window out over it)."""
        x0, y0, _, _ = self.x.client_geometry(window)
        x, y, w, h = area
        shots = []

        def steady():
            shots.append(subprocess.run(
                ["import", "-silent", "-window", "root", "-crop",
                 "%dx%d+%d+%d" % (w, h, x0 + x, y0 + y), "+repage", "rgb:-"],
                env=self.x.env, capture_output=True, timeout=30, check=True).stdout)
            return len(shots) > 1 and shots[-1] == shots[-2]
        wait_for(steady, timeout=10, interval=0.15, what="the screen to settle")
        return shots[-1]

    def assertFixedDialog(self, box, window_type):
        self.assertEqual(self.x.client_geometry(box)[2:], ABOUT_SIZE)
        hints = self.x.property(box, "WM_NORMAL_HINTS")
        self.assertIn("minimum size: %d by %d" % ABOUT_SIZE, hints)
        self.assertIn("maximum size: %d by %d" % ABOUT_SIZE, hints)
        self.assertEqual(re.findall(r"_NET_WM_WINDOW_TYPE_(\w+)",
                                    self.x.property(box, "_NET_WM_WINDOW_TYPE"))[0], window_type)
        # Motif functions: move (and resize, which min = max makes void);
        # no minimise (8), maximise (16) or close (32).
        motif = self.x.property(box, "_MOTIF_WM_HINTS")
        flags, functions = (int(v, 16) for v in re.findall(r"0x[0-9a-f]+", motif)[:2])
        self.assertTrue(flags & 1, motif)
        self.assertEqual(functions & (8 | 16 | 32), 0, motif)
        self.assertIn("SKIP_TASKBAR", self.x.wm_state(box))

    def test_first_window_is_the_about_box_alone_and_centred(self):
        app = self.start()
        box = self.about_box(app)
        self.assertEqual(app.windows(), [box], "the About box is the only window")
        self.assertCentred(box, first=True)
        # Without an owner the box is a window of its own, not a dialog. It
        # is shown modelessly (it blocks nothing: nothing else is open); to
        # the window manager it is modal for its program, which is what keeps
        # it in openbox's Alt+Tab while it stays out of the taskbar.
        self.assertFixedDialog(box, "NORMAL")
        self.assertEqual(self.x.wm_state(box) & {"MODAL", "SKIP_TASKBAR"},
                         {"MODAL", "SKIP_TASKBAR"})
        self.assertNotIn("window id", self.x.property(box, "WM_TRANSIENT_FOR"))
        self.x.screenshot(box, "about-startup.png")
        self.assertEqual(self.bells.count, 0)
        # openbox, xfwm4, metacity and KWin minimise it all the same; out of
        # the taskbar the box would be lost, so it comes straight back, and
        # the manager's state says it is shown.
        changes = XEvents(self.x, box)
        self.addCleanup(changes.stop)
        requests = XEvents(self.x)
        self.addCleanup(requests.stop)
        self.x.run(["xdotool", "windowminimize", str(box)])
        if WM in MINIMISE_REFUSED:
            time.sleep(1.0)  # no event: the manager does nothing
            self.assertEqual(changes.count("PropertyNotify", "WM_STATE"), 0,
                             "%s now minimises the box" % WM)
        else:
            # Iconic, then normal again.
            wait_for(lambda: changes.count("PropertyNotify", "WM_STATE") >= 2,
                     what="the box minimised and back")
            # Shown again while still iconic, the box asks the manager, which
            # holds it, for its state, rather than write the property over
            # the manager's (KWin then kept "hidden" on it).
            wait_for(lambda: requests.count("ClientMessage", "_NET_WM_STATE", box),
                     what="the box to ask the manager for its state")
            try:
                wait_for(lambda: "HIDDEN" not in self.x.wm_state(box), timeout=5,
                         what="the box not hidden")
            except AssertionError:
                pass  # the state is shown below
        self.assertTrue(self.x.is_mapped(box))
        self.assertNotIn("HIDDEN", self.x.wm_state(box))

    def test_ok_maps_the_main_window_on_top_and_closes_the_box(self):
        app = self.start()
        box = self.about_box(app)
        self.x.key(box, "Return")
        main = app.wait_window(MAIN)
        wait_for(lambda: app.windows(ABOUT) == [], what="the About box to close")
        self.assertIn("ABOVE", self.x.wm_state(main))
        self.assertCentred(main)
        self.assertEqual(app.windows(), [main])

    def choose(self, app, main, menu_key, item_key):
        """Opens a menu with its access key and picks an item, waiting for the
        menu to map and to go again, so that a slow machine types nothing into
        the window itself."""
        self.x.key(main, menu_key)
        wait_for(lambda: self.popups(app), what="the menu " + menu_key)
        self.x.run(["xdotool", "key", "--clearmodifiers", item_key])
        wait_for(lambda: not self.popups(app), what="the menu to close")

    def open_about_from_menu(self, app, main):
        self.choose(app, main, "alt+h", "a")

    def test_menu_about_releases_and_restores_always_on_top(self):
        app = self.start()
        main = open_main_window(app)
        self.assertIn("ABOVE", self.x.wm_state(main))
        self.open_about_from_menu(app, main)
        box = self.about_box(app)
        state = self.x.wm_state(box)
        self.assertIn("MODAL", state)
        self.assertIn("SKIP_TASKBAR", state)
        self.assertEqual(int(re.search(r"# (0x[0-9a-f]+)",
                                       self.x.property(box, "WM_TRANSIENT_FOR")).group(1), 16), main)
        self.assertNotIn("ABOVE", self.x.wm_state(main), "released while the box is open")
        self.assertCentred(box)
        self.assertFixedDialog(box, "DIALOG")
        self.x.screenshot(box, "about-from-menu.png")
        self.x.key(box, "Return")
        wait_for(lambda: app.windows(ABOUT) == [], what="the About box to close")
        wait_for(lambda: "ABOVE" in self.x.wm_state(main), what="on top again")

    def test_menu_about_leaves_an_ordinary_main_window_alone(self):
        app = self.start()
        main = open_main_window(app)
        self.choose(app, main, "alt+w", "t")
        wait_for(lambda: "ABOVE" not in self.x.wm_state(main), what="Always on Top off")
        self.open_about_from_menu(app, main)
        box = self.about_box(app)
        self.assertNotIn("ABOVE", self.x.wm_state(main))
        self.x.key(box, "KP_Enter")
        wait_for(lambda: app.windows(ABOUT) == [], what="the About box to close")
        time.sleep(0.3)
        self.assertNotIn("ABOVE", self.x.wm_state(main))

    def test_missing_licence_warns_once_and_leads_on(self):
        app = self.start(files=("Terrain.dat", "Special.dat", "vellacort.hlp"))
        warning = app.wait_window("^Vellacort T\\.Y\\.C\\.$")
        wait_for(lambda: self.bells.count >= 1, what="a beep")
        self.assertEqual(app.windows(ABOUT), [], "the box shows after the warning")
        self.x.screenshot(warning, "about-missing-licence.png")
        self.x.key(warning, "Return")
        box = self.about_box(app)
        self.x.screenshot(box, "about-without-licence.png")
        self.x.key(box, "Return")
        app.wait_window(MAIN)
        self.assertEqual(self.bells.count, 1)
        self.assertFalse(os.path.exists(app.path("Error.Log")))

    def test_context_help_shows_the_topic_beside_the_click(self):
        app = self.start()
        main = open_main_window(app)
        before = self.pixels(main, RIVER_AREA)
        self.choose(app, main, "alt+h", "w")
        self.x.click(main, *RIVER)
        popup = wait_for(lambda: self.popups(app), what="the help popup")[0]
        px, py, pw, ph = self.x.client_geometry(popup)
        mx, my, _, _ = self.x.client_geometry(main)
        # Beside the click: just below the pointer, spanning it.
        self.assertTrue(px <= mx + RIVER[0] <= px + pw and 0 <= py - (my + RIVER[1]) < 30,
                        "popup at %d,%d %dx%d, main client at %d,%d" % (px, py, pw, ph, mx, my))
        self.x.screenshot(popup, "help-river.png")
        self.x.key(main, "Escape")
        wait_for(lambda: not self.popups(app), what="the popup to close")
        self.assertEqual(self.pixels(main, RIVER_AREA), before, "River must not be ticked")

    def test_context_help_without_help_file_says_so(self):
        app = self.start(files=("Terrain.dat", "Special.dat", "license.txt"))
        main = open_main_window(app)
        self.choose(app, main, "alt+h", "w")
        self.x.click(main, *RIVER)
        popup = wait_for(lambda: self.popups(app), what="the help popup")[0]
        self.x.screenshot(popup, "help-missing-file.png")
        self.assertIsNone(app.proc.poll(), "the program goes on")


if __name__ == "__main__":
    unittest.main()
