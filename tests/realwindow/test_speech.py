"""The program with a real screen reader: Orca, speaking through
speech-dispatcher and espeak-ng, on the AT-SPI bus beside the display.

Orca runs with a fresh settings folder (so no first-run dialog appears) and
logs every utterance to its debug file as a "SPEECH OUTPUT" record. The file
is written in blocks, so it is read after Orca has ended; each record carries
the time it was spoken, and each step of a test notes the time it began, so
that utterances are matched to the steps that caused them. No sound device is
needed: speech-dispatcher carries on without one. Every process is started
here and stopped by its id.
"""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import SHARE, stop_processes, wait_for
from test_atspi import FIGURE, AccessibilityBusTest, skip_reason as bus_skip_reason

ABOUT_TITLE = "About Vellacort T.Y.C."
RECORD = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - SPEECH OUTPUT: '(.*)$")
CONTROLS = ("check box", "combo box", "push button", "radio button", "list")
# The voice follows the text as one setting, or in flat review as a list.
SPOKEN = re.compile(r"^(.*?)' ?\[?\{'established'", re.S)
FIGURES = re.compile(r"Food -?\d+, Shields -?\d+, Trade -?\d+")
# A step is over when Orca has had time to present its events.
STEP_PAUSE = 1.5
# The main window's lines in flat review, from the menu bar to the figures.
REVIEW_LINES = 14


def skip_reason():
    reason = bus_skip_reason()
    if reason:
        return reason
    missing = [p for p in ("orca", "speech-dispatcher") if not shutil.which(p)]
    if missing:
        return "the speech test needs orca and speech-dispatcher: missing " + ", ".join(missing)
    return None


def other_orcas():
    result = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                            capture_output=True, text=True)
    return result.stdout.split()


class SpeechServer:
    """speech-dispatcher on a socket of its own, with espeak-ng as its voice."""

    def __init__(self, env):
        self.dir = tempfile.mkdtemp(prefix="vellacort-speechd-")
        self.socket = os.path.join(self.dir, "speechd.sock")
        config = os.path.join(self.dir, "config")
        shutil.copytree("/etc/speech-dispatcher", config)
        conf = os.path.join(config, "speechd.conf")
        with open(conf) as f:
            text = f.read()
        text = re.sub(r"(?m)^\s*(DefaultModule|AudioOutputMethod)\b.*$", "", text)
        # Without a sound server the default output blocks every client after
        # the first utterance; libao fails at once and the speech goes on.
        with open(conf, "w") as f:
            f.write(text + '\nDefaultModule espeak-ng\nAudioOutputMethod "libao"\n')
        self.env = dict(env, HOME=self.dir, XDG_RUNTIME_DIR=env.get("XDG_RUNTIME_DIR", self.dir))
        self.proc = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S", self.socket,
             "-C", config, "-L", self.dir],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(self.socket) or self.proc.poll() is not None,
                 timeout=15, what="speech-dispatcher")
        if self.proc.poll() is not None:
            raise RuntimeError("speech-dispatcher ended with %d" % self.proc.returncode)

    def stop(self):
        stop_processes([self.proc])
        shutil.rmtree(self.dir, ignore_errors=True)


class ScreenReader:
    """Orca with fresh settings, logging what it says."""

    def __init__(self, env, speech):
        # Orca refuses to start while another Orca of the same user runs (one
        # started by someone else on a shared machine): wait for it to end.
        wait_for(lambda: not other_orcas(), timeout=120, interval=0.5,
                 what="another Orca of this user to end")
        self.dir = tempfile.mkdtemp(prefix="vellacort-orca-")
        self.log = os.path.join(self.dir, "orca.log")
        self.proc = subprocess.Popen(
            ["orca", "-u", os.path.join(self.dir, "settings"), "--debug-file", self.log],
            env=dict(env, HOME=self.dir, SPEECHD_ADDRESS="unix_socket:" + speech.socket),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Orca is ready for events a few seconds after it starts.
        wait_for(lambda: os.path.exists(self.log), timeout=15, what="Orca's log")
        time.sleep(6)
        if self.proc.poll() is not None:
            raise RuntimeError("Orca ended with %d" % self.proc.returncode)

    def stop(self):
        """Ends Orca and returns what it said: (seconds since the epoch, text)."""
        stop_processes([self.proc])
        said = self.utterances()
        out = os.environ.get("VELLACORT_TEST_OUTPUT", tempfile.gettempdir())
        os.makedirs(out, exist_ok=True)
        if os.path.exists(self.log):
            shutil.copy(self.log, os.path.join(out, "orca-debug.log"))
        shutil.rmtree(self.dir, ignore_errors=True)
        return said

    def utterances(self):
        if not os.path.exists(self.log):
            return []
        today = datetime.date.today()
        records, current = [], None
        with open(self.log, errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                m = RECORD.match(line)
                if m:
                    h, mi, s, us, text = m.groups()
                    at = datetime.datetime.combine(today, datetime.time(
                        int(h), int(mi), int(s), int(us))).timestamp()
                    current = [at, text]
                    records.append(current)
                elif current and line.startswith(" " * 18):
                    # A record that runs over several lines.
                    current[1] += "\n" + line[18:]
                else:
                    current = None
        # The text ends at its closing quote; the voice follows.
        said = []
        for at, text in records:
            m = SPOKEN.match(text)
            said.append((at, m.group(1) if m else text))
        return said


class SpokenResultsTest(AccessibilityBusTest):
    skip_reason = staticmethod(skip_reason)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.speech = None
        try:
            cls.speech = SpeechServer(cls.bus.env)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.speech:
            cls.speech.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.steps = []
        self.reader = ScreenReader(self.bus.env, self.speech)
        self.addCleanup(self.reader.stop)

    def step(self, name, window, *keys):
        """Types keys into the window as one step of the session."""
        self.steps.append((name, time.time()))
        if keys:
            self.x.run(["xdotool", "key", "--clearmodifiers"] + list(keys))
        time.sleep(STEP_PAUSE)

    def spoken_by_step(self):
        """Ends Orca and returns {step: [what was said during it]}."""
        said = self.reader.stop()
        self.steps.append(("end", float("inf")))
        heard = {}
        for (name, start), (_, end) in zip(self.steps, self.steps[1:]):
            heard[name] = [text for at, text in said if start <= at < end]
        heard["all"] = [text for _, text in said]
        return heard

    def start_program(self):
        app = self.start(env={"DBUS_SESSION_BUS_ADDRESS": self.bus.env["DBUS_SESSION_BUS_ADDRESS"],
                              "XDG_RUNTIME_DIR": self.bus.runtime})
        self.steps.append(("start", time.time()))
        about = app.wait_window("^" + re.escape(ABOUT_TITLE) + "$")
        # The box takes the keyboard by itself; nothing activates it from outside.
        wait_for(lambda: self.x.active_window() == about, timeout=5, what="the About box active")
        time.sleep(STEP_PAUSE)
        return app, about

    def figures_now(self, app):
        """The figures as the bus has them, in the words the program speaks them."""
        names = [c["name"] for c in self.bus.query("tree", app.proc.pid)
                 if c["role"] == "label" and FIGURE.match(c["name"])]
        return ", ".join(names)

    def focused(self, app):
        """The control that has the keyboard focus (a list's current item says
        "focused" too, so controls only)."""
        return [c["name"] for c in self.bus.query("tree", app.proc.pid)
                if "focused" in c["states"] and c["role"] in CONTROLS]

    def open_help_menu(self, app):
        """Alt+H, held as a person holds it, until the Help menu shows."""
        self.x.run(["xdotool", "keydown", "Alt_L"])
        time.sleep(0.1)
        self.x.run(["xdotool", "key", "h"])
        time.sleep(0.1)
        self.x.run(["xdotool", "keyup", "Alt_L"])
        wait_for(lambda: any(c["name"] == "What's This?" and "showing" in c["states"]
                             for c in self.bus.query("tree", app.proc.pid)),
                 timeout=5, what="the Help menu")

    def past_the_about_box(self):
        """Starts the program and presses OK in its start-up box by key;
        returns the program and its main window, active and settled."""
        app, about = self.start_program()
        self.step("OK", about, "Return")
        main = app.wait_window("^Vellacort Tile Yield Calculator$")
        wait_for(lambda: self.x.active_window() == main, timeout=5, what="the main window active")
        time.sleep(STEP_PAUSE)
        return app, main

    def test_keyboard_session(self):
        app, main = self.past_the_about_box()
        expected = {}
        # The focus starts on Type; Desert is the first terrain.
        self.step("Type: Desert", main, "Down")
        expected["Type: Desert"] = self.figures_now(app)
        self.step("to Irrigation", main, "Tab", "Tab", "Tab")
        self.step("Irrigation", main, "space")
        expected["Irrigation"] = self.figures_now(app)
        # Superhwy multiplies a Trade of 0: the figures stay as they are.
        self.step("to Superhwy", main, "Tab", "Tab", "Tab", "Tab", "Tab")
        self.step("Superhwy", main, "space")
        self.step("to Irrigation again", main, *["shift+Tab"] * 5)
        self.step("Irrigation off", main, "space")
        expected["Irrigation off"] = self.figures_now(app)
        # A farm brings irrigation with it: two calculations, one utterance.
        self.step("to Farm", main, "Tab")
        self.step("Farm", main, "space")
        expected["Farm"] = self.figures_now(app)
        self.step("to River", main, *["shift+Tab"] * 5)
        self.step("River", main, "space")
        expected["River"] = self.figures_now(app)
        self.step("Shift+F1 on River", main, "shift+F1")
        self.step("Escape", main, "Escape")
        focus_after_help = self.focused(app)
        self.step("to Type", main, "Tab")
        self.step("Type: next terrain", main, "Down")
        expected["Type: next terrain"] = self.figures_now(app)
        self.steps.append(("What's This? from the menu", time.time()))
        self.open_help_menu(app)
        self.x.run(["xdotool", "key", "w"])
        time.sleep(STEP_PAUSE)
        self.step("Space in the mode", main, "space")
        self.step("Escape again", main, "Escape")
        terrain_after_mode = self.figures_now(app)

        heard = self.spoken_by_step()
        self.write_transcript(heard)
        results = {name: [without_orca_stop(t) for t in said
                          if FIGURES.fullmatch(without_orca_stop(t))]
                   for name, said in heard.items() if name != "all"}

        self.assertTrue(any(t.startswith(ABOUT_TITLE + " dialog") and
                            "By running this software, you agree with these terms and "
                            "conditions:" in t for t in heard["start"]), heard["start"])
        # Each action that changed the figures: the new figures, once, after
        # the box's own "checked".
        for name, figures in expected.items():
            self.assertEqual(results[name], [figures], name)
        # The box's own "checked", then the figures alone: no role before them.
        said = [without_orca_stop(t) for t in heard["Irrigation"]]
        self.assertIn("checked", said)
        self.assertEqual(said[said.index("checked"):], ["checked", expected["Irrigation"]])
        # Nothing is added when the figures stay, nor by moving, asking for
        # help or leaving the help.
        for name in ("OK", "to Irrigation", "Superhwy", "to Superhwy", "to Farm", "to River",
                     "Shift+F1 on River", "Escape", "to Type", "What's This? from the menu",
                     "Space in the mode", "Escape again"):
            self.assertEqual(results.get(name, []), [], name)
        self.assertIn("checked", heard["Superhwy"])
        # Shift+F1 reads the focused control's help; Escape leaves the focus there.
        self.assertTrue(any(t.startswith(topic_start(10)) for t in heard["Shift+F1 on River"]),
                        heard["Shift+F1 on River"])
        self.assertEqual(focus_after_help, ["River"])
        # The mode says what it is; Space asks for the focused control's topic
        # and operates nothing.
        self.assertTrue(any(t.startswith("What's This?")
                            for t in heard["What's This? from the menu"]),
                        heard["What's This? from the menu"])
        self.assertTrue(any(t.startswith(topic_start(2)) for t in heard["Space in the mode"]),
                        heard["Space in the mode"])
        self.assertEqual(terrain_after_mode, expected["Type: next terrain"])

    def test_list_pick_assistive_toggle_and_review(self):
        app, main = self.past_the_about_box()
        expected = {}
        self.step("Type: Desert", main, "Down")
        expected["Type: Desert"] = self.figures_now(app)
        # The way most people pick from a long list: open it, move, Return.
        self.step("open the list", main, "alt+Down")
        self.step("to Glacier", main, "Down", "Down")
        self.step("pick Glacier", main, "Return")
        expected["pick Glacier"] = self.figures_now(app)
        # A screen reader's own action on a box, not a key.
        wait_for(lambda: [c for c in self.bus.query("tree", app.proc.pid)
                          if c["role"] == "check box" and c["name"] == "Mining"],
                 timeout=5, what="Mining on the bus")
        self.steps.append(("Mining by its Toggle action", time.time()))
        self.assertTrue(self.bus.query("act", app.proc.pid, "check box", "Mining", "Toggle"))
        time.sleep(STEP_PAUSE)
        expected["Mining by its Toggle action"] = self.figures_now(app)
        # Flat review from a box, which the review keys that reach it leave
        # alone: up to the top of the window, then line by line down.
        self.step("to Polluted", main, "Tab", "Tab")
        self.step("review", main, "KP_Subtract", *["KP_Home"] * 6)
        for line in range(1, REVIEW_LINES + 1):
            self.step("review line %d" % line, main, "KP_Prior")
        self.step("review ends", main, "KP_Subtract")

        heard = self.spoken_by_step()
        self.write_transcript(heard, "speech-transcript-list-and-review.txt")
        # Compared without the full stop, which Orca adds or not by version.
        results = {name: [t.rstrip(".") for t in said if FIGURES.fullmatch(t.rstrip("."))]
                   for name, said in heard.items() if name != "all"}
        expected = {name: figures.rstrip(".") for name, figures in expected.items()}
        for name, figures in expected.items():
            self.assertEqual(results[name], [figures], name)
        self.assertEqual(expected["pick Glacier"], "Food 0, Shields 0, Trade 0")
        self.assertEqual(expected["Mining by its Toggle action"], "Food 0, Shields 1, Trade 0")
        # The names as read: no padding, however the record holds them.
        self.assertIn("Glacier.", heard["to Glacier"])
        # The figures come after what Orca says of the list ("Glacier combo
        # box.", or with its value again, "Glacier combo box Glacier.").
        said = [t.rstrip(".") for t in heard["pick Glacier"]]
        combo = [i for i, t in enumerate(said) if t.startswith("Glacier combo box")]
        self.assertTrue(combo, said)
        self.assertLess(combo[0], said.index(expected["pick Glacier"]))
        # No name is read with its record's padding.
        for name, said in heard.items():
            for text in said:
                self.assertNotRegex(text, r"(Desert|Glacier|Forest) {2,}", name)
        # Moving says no figures.
        for name in ("open the list", "to Glacier", "to Polluted"):
            self.assertEqual(results.get(name, []), [], name)
        # The review reads the controls, not the object that carries the
        # announcements and is never drawn.
        reviewed = [t for name, said in heard.items() if name.startswith("review") for t in said]
        self.assertTrue(any("Polluted" in t for t in reviewed), reviewed)
        self.assertEqual([t for t in reviewed if "statusbar" in t or "status bar" in t], [])

    def write_transcript(self, heard, name="speech-transcript.txt"):
        out = os.environ.get("VELLACORT_TEST_OUTPUT", tempfile.gettempdir())
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, name), "w") as f:
            for name, _ in self.steps[:-1]:
                f.write("%s: %r\n" % (name, heard.get(name)))


def without_orca_stop(utterance):
    """What the program gave Orca to say: Orca 43 ends a message with a full
    stop of its own, Orca 48 does not; nothing else is taken away."""
    return utterance[:-1] if utterance.endswith(".") else utterance


def topic_start(number):
    """A help topic's title and the start of its text, as Orca speaks them."""
    with open(os.path.join(SHARE, "vellacort.hlp"), encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    heading = [i for i, line in enumerate(lines) if line.startswith("[%d] " % number)][0]
    return lines[heading].split("] ", 1)[1] + "\n" + lines[heading + 1]


if __name__ == "__main__":
    unittest.main()
