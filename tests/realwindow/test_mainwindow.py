"""The main window as the window manager sees it."""

import os
import re
import subprocess
import time
import unittest

from harness import (ABOUT_CAPTION, LONG_CAPTION, SHORT_CAPTION, RealWindowTest, open_main_window, wait_for)


class MainWindowTest(RealWindowTest):
    def test_opens_centred_and_above(self):
        app = self.start()
        main = open_main_window(app)
        self.assertCentred(main)
        self.assertIn("ABOVE", self.x.wm_state(main))
        self.assertEqual(self.x.title(main), LONG_CAPTION)
        self.x.screenshot(main, "main-window.png")

    def test_always_on_top_toggles_in_place(self):
        app = self.start()
        main = open_main_window(app)
        before = self.x.client_geometry(main)
        for expect_above in (False, True, False, True):
            self.x.key(main, "alt+w")
            time.sleep(0.2)
            self.x.key(main, "t")
            wait_for(lambda: ("ABOVE" in self.x.wm_state(main)) == expect_above,
                     what="above state %s" % expect_above)
            # The same X window, still mapped, neither moved nor resized.
            self.assertIn(main, app.windows("^" + re.escape(LONG_CAPTION) + "$"))
            self.assertTrue(self.x.is_mapped(main))
            self.assertEqual(self.x.client_geometry(main), before)

    def test_stays_above_another_window_until_switched_off(self):
        app = self.start()
        main = open_main_window(app)
        x, y, _, _ = self.x.client_geometry(main)
        other = subprocess.Popen(["xmessage", "-geometry", "+%d+%d" % (x + 20, y + 20), "-name",
                                  "vellacort-other", "another window"], env=self.x.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        cover = wait_for(lambda: [w for w in self.x.clients() if w != main], what="another window")[0]
        self.x.settle(cover)
        above = lambda: self.x.stacking().index(main) > self.x.stacking().index(cover)
        for on_top in (True, False):
            if not on_top:
                self.x.key(main, "alt+w")
                time.sleep(0.2)
                self.x.key(main, "t")
                wait_for(lambda: "ABOVE" not in self.x.wm_state(main), what="Always on Top off")
            # The other window, activated and raised, comes over the main
            # window only when Always on Top is off.
            self.x.run(["xdotool", "windowactivate", "--sync", str(cover)], check=False)
            wait_for(lambda: self.x.active_window() == cover, timeout=5, what="the other window")
            self.x.run(["xdotool", "windowraise", str(cover)])
            if on_top:
                time.sleep(0.3)
                self.assertTrue(above(), "the main window stays above")
            else:
                wait_for(lambda: not above(), what="the other window above")

    def test_minimize_shows_short_caption_and_restore_long(self):
        app = self.start()
        main = open_main_window(app)
        self.x.key(main, "alt+w")
        time.sleep(0.2)
        self.x.key(main, "m")
        wait_for(lambda: "HIDDEN" in self.x.wm_state(main), what="minimised")
        wait_for(lambda: self.x.title(main) == SHORT_CAPTION, what="short caption")
        self.x.run(["xdotool", "windowmap", str(main)])
        self.x.run(["xdotool", "windowactivate", str(main)], check=False)
        wait_for(lambda: "HIDDEN" not in self.x.wm_state(main), what="restored")
        wait_for(lambda: self.x.title(main) == LONG_CAPTION, what="long caption")

    def test_missing_terrain_file_beeps_warns_and_ends(self):
        app = self.start(files=("Special.dat", "license.txt", "vellacort.hlp"))
        # The About box is passed with Return; then the warning shows.
        self.x.key(app.wait_window("^" + re.escape(ABOUT_CAPTION) + "$"), "Return")
        box = app.wait_window("^Missing TERRAIN.DAT$")
        wait_for(lambda: self.bells.count >= 1, what="a beep")
        self.assertEqual(app.windows("^" + re.escape(LONG_CAPTION) + "$"), [],
                         "the main window must never be shown")
        self.x.screenshot(box, "missing-terrain.png")
        self.x.key(box, "Return")
        self.assertEqual(app.wait_exit(), 1)

    def test_missing_special_file_ends_at_next_terrain_choice(self):
        app = self.start()
        main = open_main_window(app)
        os.remove(app.path("Special.dat"))
        # Focus starts on the terrain list; Down picks its first entry.
        self.x.key(main, "Down")
        box = app.wait_window("^Missing SPECIAL.DAT$")
        wait_for(lambda: self.bells.count >= 1, what="a beep")
        self.x.key(box, "Return")
        self.assertEqual(app.wait_exit(), 1)


if __name__ == "__main__":
    unittest.main()
