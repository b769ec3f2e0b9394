"""The program with a real screen reader: Orca, speaking through
speech-dispatcher and espeak-ng, on the AT-SPI bus beside the display.

Orca runs with a fresh settings folder (so no first-run dialog appears) and
logs every utterance to its debug file as a "SPEECH OUTPUT" record. The debug
file is a pseudo-terminal held here: Orca (43 and 48) opens the file it is
given as a text file, which Python writes line by line to a terminal, so each
record is read the moment Orca speaks it. A step of a test ends when what it
waits for has been said (or, where a step says nothing of its own, has
happened on the bus or the display); the utterances are matched to steps by
their order. No sound device is needed: speech-dispatcher carries on without
one. Every process is started here and stopped by its id.
"""

import datetime
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import tty
import unittest

from harness import SHARE, stop_processes, wait_for
from test_atspi import FIGURE, AccessibilityBusTest, skip_reason as bus_skip_reason

ABOUT_TITLE = "About Vellacort T.Y.C."
RECORD = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - SPEECH OUTPUT: '(.*)$")
CONTROLS = ("check box", "combo box", "push button", "radio button", "list")
# The voice follows the text as one setting, or in flat review as a list.
SPOKEN = re.compile(r"^(.*?)' ?\[?\{'established'", re.S)
FIGURES = re.compile(r"Food -?\d+, Shields -?\d+, Trade -?\d+")
# Orca logs one of these just before it starts handling events (43, 48).
ORCA_READY = ("ORCA: Startup complete notification made", "ORCA: Starting Atspi main event loop")
# The one bound of every wait for speech: reached only when it is not coming.
SPEECH_BOUND = 60
# Presses of "next line" in flat review, at most, from the menu bar to the
# figures (13 lines with Orca 43, which reads the Special Resources list as
# lines of their own; fewer with Orca 48).
REVIEW_LINES = 20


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


def take_screen_reader_turn():
    """Holds this user's one turn at Orca until the returned socket is
    closed (or the process ends). Two test runs that each saw no Orca could
    otherwise start theirs in the same moment, and Orca ends at once beside
    another. The turn is an abstract socket name, so that runs in separate
    roots on one machine, which share neither /tmp nor a lock file, take
    turns too."""
    turn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    name = "\0vellacort-screen-reader-%d" % os.getuid()

    def taken():
        try:
            turn.bind(name)
            return True
        except OSError:
            return False
    try:
        wait_for(taken, timeout=240, interval=0.2, what="this user's turn at Orca")
    except BaseException:
        turn.close()
        raise
    return turn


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
    """Orca with fresh settings; what it says is read as it says it."""

    def __init__(self, env, speech, name):
        self.name = name
        self._turn = take_screen_reader_turn()
        # Orca refuses to start while another Orca of the same user runs (one
        # the user started themselves): wait for it to end.
        try:
            wait_for(lambda: not other_orcas(), timeout=120, interval=0.5,
                     what="another Orca of this user to end")
        except BaseException:
            self._turn.close()
            raise
        self.dir = tempfile.mkdtemp(prefix="vellacort-orca-")
        self._lines, self._said, self._record = [], [], None
        self._changed = threading.Condition()
        # Raw: no line ends rewritten, no echo. The pseudo-terminal stays open
        # here until Orca has ended, so reading it never meets its end early.
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.proc = subprocess.Popen(
            ["orca", "-u", os.path.join(self.dir, "settings"), "--debug-file",
             os.ttyname(self._slave)],
            env=dict(env, HOME=self.dir, SPEECHD_ADDRESS="unix_socket:" + speech.socket),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.wait(lambda: any(mark in line for line in self._lines for mark in ORCA_READY),
                      "Orca to start handling events")
        except BaseException:
            self.stop()
            raise

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self._changed:
                for line in lines:
                    self._feed(line.decode("utf-8", errors="replace"))
                self._changed.notify_all()

    def _feed(self, line):
        self._lines.append(line)
        m = RECORD.match(line)
        if m:
            h, mi, s, us, text = m.groups()
            at = datetime.datetime.combine(datetime.date.today(), datetime.time(
                int(h), int(mi), int(s), int(us))).timestamp()
            self._record = [at, text]
        elif self._record and line.startswith(" " * 18):
            # A record that runs over several lines.
            self._record[1] += "\n" + line[18:]
        else:
            self._record = None
            return
        # The text ends at its closing quote; the voice follows, last.
        spoken = SPOKEN.match(self._record[1])
        if spoken:
            self._said.append((self._record[0], spoken.group(1)))
            self._record = None

    def count(self):
        """How many utterances Orca has made so far."""
        with self._changed:
            return len(self._said)

    def said_since(self, start):
        with self._changed:
            return [text for _, text in self._said[start:]]

    def wait(self, condition, what):
        """Waits until condition() holds, re-checking whenever Orca writes."""
        deadline = time.monotonic() + SPEECH_BOUND
        with self._changed:
            while not condition():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("timed out waiting for " + what)
                if self.proc.poll() is not None:
                    raise AssertionError("Orca ended with %d while waiting for %s"
                                         % (self.proc.returncode, what))
                self._changed.wait(min(left, 1))

    def wait_said(self, start, heard, what):
        """Waits until what Orca has said since utterance `start` satisfies `heard`."""
        try:
            self.wait(lambda: heard([text for _, text in self._said[start:]]), what)
        except AssertionError as e:
            raise AssertionError("%s; said since: %r" % (e, self.said_since(start)))

    def stop(self):
        """Ends Orca and returns what it said: (seconds since the epoch, text)."""
        if self._slave is None:
            return list(self._said)
        stop_processes([self.proc])
        os.close(self._slave)
        self._slave = None
        self._reader.join(10)
        os.close(self._master)
        out = os.environ.get("VELLACORT_TEST_OUTPUT", tempfile.gettempdir())
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "orca-debug-%s.log" % self.name), "w") as f:
            f.write("\n".join(self._lines) + "\n")
        shutil.rmtree(self.dir, ignore_errors=True)
        self._turn.close()
        return list(self._said)


# What a step waits to hear, given what Orca has said since the step began.
def saying(words):
    return lambda said: any(words in text for text in said)


def starting(words):
    return lambda said: any(text.startswith(words) for text in said)


def says_figures(said):
    return any(FIGURES.fullmatch(without_orca_stop(text)) for text in said)


def reading(words):
    """An utterance that holds all of `words`."""
    return lambda said: any(all(w in text for w in words) for text in said)


def exactly(words):
    return lambda said: words in [without_orca_stop(text) for text in said]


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
        self.reader = ScreenReader(self.bus.env, self.speech, self._testMethodName)
        self.addCleanup(self.reader.stop)

    def step(self, name, *keys, heard=None, done=None):
        """Types keys as one step of the session. The step ends when Orca has
        said what `heard` looks for (given what it has said since the step
        began), or when `done()` holds; a step with neither ends at once, and
        the next one's wait covers it."""
        start = self.reader.count()
        self.steps.append((name, start))
        if keys:
            self.x.run(["xdotool", "key", "--clearmodifiers"] + list(keys))
        if heard:
            self.reader.wait_said(start, heard, "Orca's speech for step %r" % name)
        if done:
            wait_for(done, timeout=SPEECH_BOUND, what="step %r" % name)

    def spoken_by_step(self):
        """Ends Orca and returns {step: [what was said during it]}."""
        said = self.reader.stop()
        self.steps.append(("end", len(said)))
        heard = {}
        for (name, start), (_, end) in zip(self.steps, self.steps[1:]):
            heard[name] = [text for _, text in said[start:end]]
        heard["all"] = [text for _, text in said]
        return heard

    def start_program(self):
        self.steps.append(("start", self.reader.count()))
        app = self.start(env=self.bus.program_env())
        about = app.wait_window("^" + re.escape(ABOUT_TITLE) + "$")
        # The box takes the keyboard by itself; nothing activates it from outside.
        wait_for(lambda: self.x.active_window() == about, timeout=5, what="the About box active")
        self.reader.wait_said(self.steps[-1][1], starting(ABOUT_TITLE + " dialog"),
                              "Orca to present the About box")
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

    def expanded(self, app, name):
        return any(c["role"] == "combo box" and c["name"] == name and "expanded" in c["states"]
                   for c in self.bus.query("tree", app.proc.pid))

    def only_window(self, app, window):
        """Whether `window` is the program's one window on screen (a help
        popup, which has no name, counts too)."""
        out = self.x.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)],
                         check=False)
        return [int(w) for w in out.split()] == [window]

    def open_help_menu(self, app):
        """Alt+H, held as a person holds it, until the Help menu shows."""
        self.x.run(["xdotool", "keydown", "Alt_L"])
        # Apart, as a hand types them: there is no event between them to wait for.
        time.sleep(0.1)
        self.x.run(["xdotool", "key", "h"])
        time.sleep(0.1)
        self.x.run(["xdotool", "keyup", "Alt_L"])
        wait_for(lambda: any(c["name"] == "What's This?" and "showing" in c["states"]
                             for c in self.bus.query("tree", app.proc.pid)),
                 timeout=5, what="the Help menu")

    def past_the_about_box(self):
        """Starts the program and presses OK in its start-up box by key;
        returns the program and its main window, active and settled, the
        focus on Type."""
        app, about = self.start_program()
        # Not a word to wait for: Orca 48, handling the Return after the main
        # window has come, can take the focus to Type silently. The bus is
        # asked once the box is gone: a walk of the tree while it closes
        # meets objects already destroyed.
        main_title = "^Vellacort Tile Yield Calculator$"
        self.step("OK", "Return",
                  done=lambda: not app.windows("^" + re.escape(ABOUT_TITLE) + "$") and
                  self.x.active_window() in app.windows(main_title))
        main = app.wait_window(main_title)
        wait_for(lambda: self.focused(app) == ["Type"], timeout=SPEECH_BOUND,
                 what="the focus on Type")
        return app, main

    def test_keyboard_session(self):
        app, main = self.past_the_about_box()
        expected = {}
        # The focus starts on Type; Desert is the first terrain.
        self.step("Type: Desert", "Down", heard=says_figures)
        expected["Type: Desert"] = self.figures_now(app)
        self.step("to Irrigation", "Tab", "Tab", "Tab", heard=saying("Irrigation"))
        self.step("Irrigation", "space", heard=says_figures)
        expected["Irrigation"] = self.figures_now(app)
        # Superhwy multiplies a Trade of 0: the figures stay as they are.
        self.step("to Superhwy", "Tab", "Tab", "Tab", "Tab", "Tab", heard=saying("Superhwy"))
        self.step("Superhwy", "space", heard=exactly("checked"))
        self.step("to Irrigation again", *["shift+Tab"] * 5, heard=saying("Irrigation"))
        self.step("Irrigation off", "space", heard=says_figures)
        expected["Irrigation off"] = self.figures_now(app)
        # A farm brings irrigation with it: two calculations, one utterance.
        self.step("to Farm", "Tab", heard=saying("Farm"))
        self.step("Farm", "space", heard=says_figures)
        expected["Farm"] = self.figures_now(app)
        self.step("to River", *["shift+Tab"] * 5, heard=saying("River"))
        self.step("River", "space", heard=says_figures)
        expected["River"] = self.figures_now(app)
        self.step("Shift+F1 on River", "shift+F1", heard=starting(topic_start(10)))
        self.step("Escape", "Escape", done=lambda: self.only_window(app, main))
        focus_after_help = self.focused(app)
        self.step("to Type", "Tab", heard=saying("combo box"))
        self.step("Type: next terrain", "Down", heard=says_figures)
        expected["Type: next terrain"] = self.figures_now(app)
        self.steps.append(("What's This? from the menu", self.reader.count()))
        self.open_help_menu(app)
        self.x.run(["xdotool", "key", "w"])
        self.reader.wait_said(self.steps[-1][1], saying("Click a control"), "the mode's words")
        self.step("Space in the mode", "space", heard=starting(topic_start(2)))
        # Escape closes the topic and leaves the mode, saying nothing; Space
        # operated nothing if the figures are still those of the terrain.
        self.step("Escape again", "Escape", done=lambda: self.only_window(app, main))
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
        # help or leaving the help: no step but those above says figures.
        for name, _ in self.steps[:-1]:
            if name not in expected:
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
        self.step("Type: Desert", "Down", heard=says_figures)
        expected["Type: Desert"] = self.figures_now(app)
        # The way most people pick from a long list: open it, move, Return.
        self.step("open the list", "alt+Down", done=lambda: self.expanded(app, "Desert"))
        self.step("to Glacier", "Down", "Down", heard=saying("Glacier"))
        self.step("pick Glacier", "Return", heard=says_figures)
        expected["pick Glacier"] = self.figures_now(app)
        # A screen reader's own action on a box, not a key.
        wait_for(lambda: [c for c in self.bus.query("tree", app.proc.pid)
                          if c["role"] == "check box" and c["name"] == "Mining"],
                 timeout=5, what="Mining on the bus")
        start = self.reader.count()
        self.steps.append(("Mining by its Toggle action", start))
        self.assertTrue(self.bus.query("act", app.proc.pid, "check box", "Mining", "Toggle"))
        self.reader.wait_said(start, says_figures, "the figures after Mining's Toggle")
        expected["Mining by its Toggle action"] = self.figures_now(app)
        # Flat review from a box, which the review keys that reach it leave
        # alone: up to the top of the window (the menu bar), then line by
        # line down, one line a press, to one press past the figures.
        self.step("to Polluted", "Tab", "Tab", heard=saying("Polluted"))
        self.step("review", "KP_Subtract", *["KP_Home"] * 6, heard=saying("File"))
        # Each press reads one line, down to the figures.
        lines = []
        for line in range(1, REVIEW_LINES + 1):
            name = "review line %d" % line
            self.step(name, "KP_Prior", heard=lambda said: said)
            lines.append(self.reader.said_since(self.steps[-1][1])[0])
            if reading(("Food 0", "Shields 1", "Trade 0"))(lines[-1:]):
                break
        # One press past the figures has nothing to say (the status area
        # below them is never drawn); leaving the review is said after it.
        self.step("review past the figures", "KP_Prior")
        self.step("review ends", "KP_Subtract", heard=saying("Leaving flat review"))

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
        # The review reads the window from its top: below the menu bar the
        # Terrain frame's lines (Type and Special Resources, the terrain
        # picked, the boxes with Polluted), then the government's options,
        # down to the figures.
        self.assertTrue(reading(("Type", "Special Resources"))(lines[:1]), lines)
        self.assertTrue(reading(("Glacier",))(lines[1:2]), lines)
        polluted = [i for i, t in enumerate(lines) if "Polluted" in t]
        government = [i for i, t in enumerate(lines) if "Communism" in t]
        self.assertTrue(polluted and government and polluted[0] < government[0], lines)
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
