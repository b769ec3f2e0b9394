"""From start to a result with the keyboard alone, as a user who cannot use
a mouse meets the program: nothing is clicked and no window is activated from
outside. Keys go to whatever window the manager has made active, through the
real keyboard (XTEST); what has the focus and the figures are read over the
AT-SPI bus, as a screen reader would."""

import re
import subprocess
import time
import unittest

from harness import ABOUT_CAPTION, LONG_CAPTION, WM, wait_for
from test_atspi import AccessibilityBusTest

ABOUT = "^" + re.escape(ABOUT_CAPTION) + "$"
MAIN = "^" + re.escape(LONG_CAPTION) + "$"
# Managers whose Alt+Tab lists exactly the taskbar's windows (measured: a
# window out of the taskbar, normal or modal, is passed over, while Alt+Tab
# goes back and forth between two ordinary windows): there the box, kept out
# of the taskbar, cannot be reached by Alt+Tab.
SWITCHER_IS_TASKBAR = {"mutter", "xfwm4", "metacity"}


class KeyboardOnlyTest(AccessibilityBusTest):
    def type(self, *keys):
        """Types on the keyboard into the active window, whichever it is."""
        self.x.run(["xdotool", "key", "--clearmodifiers", "--delay", "80"] + list(keys))

    def focused(self, app):
        """(role, name) of the controls that hold the keyboard focus. Qt marks
        the current entry of a list focused even after the list has passed the
        focus on, so list entries are left out."""
        return [(c["role"], c["name"]) for c in self.bus.query("tree", app.proc.pid)
                if "focused" in c["states"] and c["role"] != "list item"]

    def figures(self, app):
        return [c["name"] for c in self.bus.query("tree", app.proc.pid)
                if c["role"] == "label" and re.match(r"^(Food|Shields|Trade) -?\d+$", c["name"])]

    def assertActiveWithFocus(self, app, window, what, control):
        try:
            wait_for(lambda: self.x.active_window() == window, timeout=5,
                     what=what + " to be the active window")
        except AssertionError:
            self.fail("%s is not the active window (active: %s)"
                      % (what, self.x.active_window()))
        try:
            wait_for(lambda: self.focused(app) == [control], timeout=5,
                     what="the focus on " + repr(control))
        except AssertionError:
            self.assertEqual(self.focused(app), [control])

    def assertFigures(self, app, expected):
        try:
            wait_for(lambda: self.figures(app) == expected, timeout=5, what="figures")
        except AssertionError:
            self.assertEqual(self.figures(app), expected)

    def test_from_start_to_a_result_by_keys_alone(self):
        app = self.start(env=self.bus.program_env())
        box = app.wait_window(ABOUT)
        wait_for(lambda: self.bus.query("tree", app.proc.pid), timeout=15,
                 what="the program on the bus")
        # The start-up box is active at once, OK holding the focus.
        self.assertActiveWithFocus(app, box, "the About box", ("push button", "OK"))

        self.type("Return")
        main = app.wait_window(MAIN)
        wait_for(lambda: app.windows(ABOUT) == [], what="the About box to close")
        self.assertActiveWithFocus(app, main, "the main window", ("combo box", "Type"))
        self.assertFigures(app, ["Food 0", "Shields 0", "Trade 0"])

        # The arrow keys pick in the sorted list: Desert, Forest, back to Desert.
        self.type("Down", "Down")
        self.assertFigures(app, ["Food 1", "Shields 2", "Trade 0"])
        self.type("Up")
        self.assertFigures(app, ["Food 0", "Shields 1", "Trade 0"])

        # Tab past Special Resources and Polluted to Irrigation; Space ticks it.
        self.type("Tab", "Tab", "Tab")
        wait_for(lambda: self.focused(app) == [("check box", "Irrigation")], timeout=5,
                 what="the focus on Irrigation")
        self.type("space")
        self.assertFigures(app, ["Food 1", "Shields 1", "Trade 0"])
        self.assertEqual(self.x.active_window(), main)

    def switch_back_from(self, window):
        """Makes `window` active (from outside), then presses Alt+Tab as a
        person types it: Alt held, Tab once."""
        self.x.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        wait_for(lambda: self.x.active_window() == window, timeout=5, what="the other window")
        time.sleep(0.3)
        self.x.run(["xdotool", "keydown", "alt"])
        time.sleep(0.1)
        self.x.run(["xdotool", "key", "Tab"])
        time.sleep(0.2)
        self.x.run(["xdotool", "keyup", "alt"])

    def switcher_switches(self, window):
        """Whether Alt+Tab leaves `window` for a second ordinary window: a
        session whose manager shows no switcher switches nothing."""
        second = subprocess.Popen(["xmessage", "-name", "vellacort-second", "a second window"],
                                  env=self.x.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(second.wait)
        self.addCleanup(second.kill)
        known = set(self.x.clients())
        other = wait_for(lambda: [w for w in self.x.clients() if w not in known],
                         what="a second window")[0]
        self.x.settle(other, "a second window")
        self.switch_back_from(window)
        time.sleep(1)
        return self.x.active_window() != window

    def test_alt_tab_from_another_window_back_to_the_start_up_box(self):
        app = self.start(env=self.bus.program_env())
        box = app.wait_window(ABOUT)
        wait_for(lambda: self.x.active_window() == box, timeout=5, what="the About box active")
        other = subprocess.Popen(["xmessage", "-name", "vellacort-other", "another window"],
                                 env=self.x.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        cover = wait_for(lambda: [w for w in self.x.clients() if w != box],
                         what="another window")[0]
        self.x.settle(cover, "another window")
        # The user switches to the other window (here from outside), then back
        # with Alt held and Tab pressed once, as a person types it.
        self.switch_back_from(cover)
        # Out of the taskbar under every manager.
        self.assertIn("SKIP_TASKBAR", self.x.wm_state(box))
        if WM in SWITCHER_IS_TASKBAR:
            time.sleep(1)
            self.assertEqual(self.x.active_window(), cover,
                             "%s now lists the box in Alt+Tab: see docs/development.md" % WM)
            return
        try:
            self.assertActiveWithFocus(app, box, "the About box", ("push button", "OK"))
        except AssertionError:
            if not self.switcher_switches(cover):
                self.skipTest("Alt+Tab switches no windows at all in this %s session (KWin 6's "
                              "switcher needs Plasma's QML modules)" % WM)
            raise
        self.type("Return")
        app.wait_window(MAIN)


if __name__ == "__main__":
    unittest.main()
