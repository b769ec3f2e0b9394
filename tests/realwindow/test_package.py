"""The installed program: the install tree, its launcher, the desktop entry and
AppStream metainfo, and the Debian package installed with apt.

The install tree is made with `cmake --install` from the build tree the tests
run from into a temporary prefix; the package with scripts/package.sh from the
source tree, into a temporary folder. The package is installed on this machine
only when the test runs as root (as CI does) and no vellacort package is
installed already; it is removed again at the end. So are its as-installed
tests (debian/tests) run, with autopkgtest's null runner.
"""

import configparser
import fcntl
import filecmp
import hashlib
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import harness
from harness import (ABOUT_CAPTION, SHARE, SHIPPED, RealWindowTest, open_main_window,
                     wait_for)
from test_atspi import AccessibilityBus, skip_reason as atspi_skip_reason

APP_ID = "org.vellacort.TileYieldCalculator"
BUILD = os.path.dirname(harness.BIN) if harness.BIN else ""
SOURCE = os.environ.get("VELLACORT_SOURCE", "")
BINDIR = "games"
PROGRAM = "lib/games/vellacort/Vellacort"
DATADIR = "share/games/vellacort"
MANIFEST = ".vellacort-manifest"
TERRAINS = ["Desert", "Forest", "Glacier", "Grassland", "Hills", "Jungle", "Mountains", "Ocean",
            "Plains", "Swamp", "Tundra"]


def build_tree_reason():
    if not BUILD or not os.path.exists(os.path.join(BUILD, "CMakeCache.txt")):
        return "VELLACORT_BIN does not lie at the top of a build tree"
    return None


def package_reason():
    if not SOURCE or not os.path.exists(os.path.join(SOURCE, "scripts/package.sh")):
        return "VELLACORT_SOURCE does not name the source tree"
    if not shutil.which("dpkg-buildpackage") or not shutil.which("dh"):
        return "building the package needs dpkg-dev and debhelper (scripts/deps.sh package)"
    return build_tree_reason()


def project_version():
    """The program's version as the build tree has it, from debian/changelog."""
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        return re.search(r"^VELLACORT_VERSION:\w+=(.*)$", f.read(), re.M).group(1)


def run(args, timeout=240, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                       result.stdout, result.stderr))
    return result.stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    return struct.unpack(">II", head[16:24])


def digest(folder):
    """The checksum of every file below folder but the launcher's manifest."""
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            if name == MANIFEST:
                continue
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return out


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    return parser["Desktop Entry"]


class Launched(harness.App):
    """The program started as a desktop starts it: the entry's Exec, found on PATH."""

    def __init__(self, session, bindir, command, env=None):
        self.session = session
        self.dir = tempfile.mkdtemp(prefix="vellacort-home-")
        self.data_home = os.path.join(self.dir, "data")
        self.log = os.path.join(self.dir, "output.log")
        environment = dict(session.env, HOME=self.dir, XDG_DATA_HOME=self.data_home,
                           PATH=bindir + os.pathsep + os.environ.get("PATH", ""))
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        # The launcher replaces itself with the program: the same process id.
        with open(self.log, "wb") as out:
            self.proc = subprocess.Popen(command.split(), cwd=self.dir, env=environment,
                                         stdout=out, stderr=subprocess.STDOUT)

    def working_folder(self):
        return os.path.join(self.data_home, "vellacort")

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.session.run(["xdotool", "keyup", "Return", "Escape"], check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


class InstalledProgramChecks:
    """Starting the installed program from its desktop entry; needs self.prefix."""

    def start_from_entry(self, env=None):
        entry = desktop_entry(os.path.join(self.prefix, "share/applications", APP_ID + ".desktop"))
        app = Launched(self.x, os.path.join(self.prefix, BINDIR), entry["Exec"], env)
        self.addCleanup(app.stop)
        return app

    def check_starts_with_terrain_list_filled(self):
        reason = atspi_skip_reason()
        if reason:
            self.skipTest(reason)
        bus = AccessibilityBus(self.x)
        self.addCleanup(bus.stop)
        before = digest(os.path.join(self.prefix, DATADIR))
        app = self.start_from_entry({"DBUS_SESSION_BUS_ADDRESS":
                                     bus.env["DBUS_SESSION_BUS_ADDRESS"],
                                     "XDG_RUNTIME_DIR": bus.runtime})
        # The About box comes first, alone; Return presses its OK.
        about = app.wait_window("^" + re.escape(ABOUT_CAPTION) + "$")
        self.assertEqual(app.windows(), [about])
        main = open_main_window(app)
        self.assertIn("ABOVE", self.x.wm_state(main))
        tree = lambda: bus.query("tree", app.proc.pid) or []
        entries = lambda: [c["name"].strip() for c in tree() if c["role"] == "list item"]
        try:
            wait_for(lambda: entries() == TERRAINS, timeout=10, what="the terrain list")
        except AssertionError:
            self.fail("terrain list not filled; on the bus: %s" %
                      [(c["role"], c["name"]) for c in tree()])
        self.assertEqual(sorted(os.listdir(app.working_folder())), sorted(SHIPPED + (MANIFEST,)))
        self.assertEqual(digest(os.path.join(self.prefix, DATADIR)), before)
        return app, main


class StagedInstall(InstalledProgramChecks, RealWindowTest):
    """An installation into a temporary prefix, made once per test class."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vellacort-install-")
        cls.prefix = os.path.join(cls.root, "usr")
        try:
            run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
            super().setUpClass()
        except BaseException:
            shutil.rmtree(cls.root, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.root, ignore_errors=True)


@unittest.skipIf(build_tree_reason(), build_tree_reason())
class InstallTreeTest(StagedInstall):

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_layout(self):
        self.assertTrue(os.access(self.path(BINDIR, "vellacort"), os.X_OK))
        self.assertTrue(os.access(self.path(PROGRAM), os.X_OK))
        for name in SHIPPED:
            self.assertTrue(filecmp.cmp(self.path(DATADIR, name),
                                        os.path.join(SHARE, name), shallow=False), name)
        icons = self.path("share/icons/hicolor")
        svg = ET.parse(os.path.join(icons, "scalable/apps", APP_ID + ".svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        for size in (16, 32, 48, 128, 256):
            self.assertEqual(png_size(os.path.join(icons, "%dx%d/apps" % (size, size),
                                                   APP_ID + ".png")), (size, size))
        self.assertTrue(os.path.exists(self.path("share/doc/vellacort/copyright")))
        self.assertTrue(os.path.exists(self.path("share/man/man6/vellacort.6")))

    def test_desktop_entry_is_valid_and_points_at_what_is_installed(self):
        path = self.path("share/applications", APP_ID + ".desktop")
        run(["desktop-file-validate", path])
        entry = desktop_entry(path)
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Exec"], "vellacort")
        self.assertTrue(os.access(self.path(BINDIR, entry["Exec"].split()[0]), os.X_OK))
        self.assertEqual(entry["Icon"], APP_ID)

    def test_metainfo_is_valid_and_names_the_entry(self):
        path = self.path("share/metainfo", APP_ID + ".metainfo.xml")
        run(["appstreamcli", "validate", "--no-net", path])
        root = ET.parse(path).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), APP_ID + ".desktop")
        self.assertRegex(root.findtext("screenshots/screenshot/image"), r"^https://.+\.png$")
        self.assertEqual(root.find("releases/release").get("version"), project_version())

    def launch_without_display(self, env):
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                    "XDG_DATA_HOME")}
        environment.update(env)
        # The program itself refuses to start without a display, after the
        # launcher has prepared the working folder.
        result = subprocess.run([self.path(BINDIR, "vellacort")], env=environment,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("no display", result.stderr)

    def test_launcher_fills_the_working_folder_and_keeps_the_users_files(self):
        # The launcher's rules on their own are tested in tests/launcher; here
        # the installed launcher starts the installed program.
        home = tempfile.mkdtemp(prefix="vellacort-home-")
        self.addCleanup(shutil.rmtree, home, True)
        installed = digest(self.path(DATADIR))
        data_home = os.path.join(home, "data")
        work = os.path.join(data_home, "vellacort")
        self.launch_without_display({"HOME": home, "XDG_DATA_HOME": data_home})
        self.assertEqual(digest(work), installed)
        self.assertTrue(os.path.exists(os.path.join(work, MANIFEST)))
        # An edited file stays as the user left it; a deleted one comes back.
        with open(os.path.join(work, "license.txt"), "w") as f:
            f.write("edited\n")
        os.remove(os.path.join(work, "Special.dat"))
        with open(os.path.join(work, "Error.Log"), "w") as f:
            f.write("an earlier run's log\n")
        self.launch_without_display({"HOME": home, "XDG_DATA_HOME": data_home})
        with open(os.path.join(work, "license.txt")) as f:
            self.assertEqual(f.read(), "edited\n")
        with open(os.path.join(work, "Error.Log")) as f:
            self.assertEqual(f.read(), "an earlier run's log\n")
        self.assertTrue(filecmp.cmp(os.path.join(work, "Special.dat"),
                                    self.path(DATADIR, "Special.dat"), shallow=False))
        self.assertEqual(digest(self.path(DATADIR)), installed)

    def test_starts_from_its_desktop_entry(self):
        self.check_starts_with_terrain_list_filled()


@unittest.skipIf(package_reason(), package_reason())
class DebianPackageTest(InstalledProgramChecks, RealWindowTest):
    prefix = "/usr"

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="vellacort-deb-")
        try:
            output = run(["bash", os.path.join(SOURCE, "scripts/package.sh"), cls.out],
                         timeout=600, cwd=SOURCE)
            cls.deb = output.splitlines()[-1]
            debs = [f for f in os.listdir(cls.out) if f.endswith(".deb")]
            if os.path.dirname(cls.deb) != cls.out or os.path.basename(cls.deb) not in debs:
                raise AssertionError("package.sh printed %s and made %s" % (cls.deb, debs))
            super().setUpClass()
        except BaseException:
            shutil.rmtree(cls.out, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.out, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "vellacort")
        self.assertEqual(self.field("Version"), project_version())
        self.assertEqual(os.path.basename(self.deb),
                         "vellacort_%s_%s.deb" % (project_version(), self.field("Architecture")))
        # Debian 13 renamed the libraries whose interface has a time_t in it
        # for its 64-bit time_t by adding "t64" (libqt6core6t64): either name.
        depends = [re.sub(r"^(lib.+)t64$", r"\1", d.split()[0])
                   for d in self.field("Depends").split(", ")]
        # Found by dpkg-shlibdeps, and the two it cannot see.
        for package in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libxcb1",
                        "fonts-liberation", "qt6-qpa-plugins"):
            self.assertIn(package, depends)

    def test_contents_lie_where_debian_puts_a_game(self):
        listing = run(["dpkg-deb", "--contents", self.deb])
        paths = [line.split()[-1] for line in listing.splitlines()]
        self.assertTrue(all(p.startswith("./usr/") for p in paths if p != "./"), paths)
        for wanted in ("./usr/games/vellacort", "./usr/" + PROGRAM,
                       "./usr/share/applications/%s.desktop" % APP_ID,
                       "./usr/share/metainfo/%s.metainfo.xml" % APP_ID,
                       "./usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                       "./usr/%s/Terrain.dat" % DATADIR, "./usr/share/doc/vellacort/copyright",
                       "./usr/share/doc/vellacort/changelog.gz"):
            self.assertIn(wanted, paths)
        # Every command has its manual page.
        commands = [p for p in paths if re.fullmatch(r"\./usr/games/[^/]+", p)]
        for command in commands:
            self.assertIn("./usr/share/man/man6/%s.6.gz" % os.path.basename(command), paths)

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_errors_or_warnings(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]: ")

    def test_vellacort_data_gives_the_packages_version(self):
        unpacked = os.path.join(self.out, "unpacked")
        run(["dpkg-deb", "--extract", self.deb, unpacked])
        said = run([os.path.join(unpacked, "usr/games/vellacort-data"), "--version"])
        # A native package: its version is the upstream one whole.
        self.assertEqual(said, "vellacort-data %s\n" % self.field("Version"))

    @staticmethod
    def _locked(lock):
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def take_the_machine(self):
        """Waits for other runs to leave the machine's packages alone; the apt-get
        command, with vellacort purged again at the end of the test."""
        if os.geteuid() != 0:
            self.skipTest("installing the package needs root (CI runs as root)")
        # Another run of this test on the same machine installs the same package.
        lock = open("/var/lock/vellacort-package-test.lock", "w")
        self.addCleanup(lock.close)
        wait_for(lambda: self._locked(lock), timeout=240, interval=0.5,
                 what="another run of the package test to finish")
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "vellacort"],
                                capture_output=True, text=True)
        if "installed" in status.stdout:
            self.skipTest("a vellacort package is installed already; left alone")
        apt = ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
               "-o", "DPkg::Lock::Timeout=120"]
        self.addCleanup(subprocess.run, apt + ["purge", "vellacort"], capture_output=True)
        return apt

    def test_installs_with_apt_runs_and_removes(self):
        apt = self.take_the_machine()
        run(apt + ["install", "--no-install-recommends", self.deb])
        self.assertIn("/usr/games/vellacort", run(["dpkg", "-L", "vellacort"]).split())
        app, _ = self.check_starts_with_terrain_list_filled()
        app.stop()
        run(apt + ["purge", "vellacort"])
        self.assertFalse(os.path.exists("/usr/games/vellacort"))
        self.assertFalse(os.path.exists("/usr/" + DATADIR))

    @unittest.skipUnless(shutil.which("autopkgtest"), "autopkgtest is not installed")
    def test_as_installed_tests_pass(self):
        self.take_the_machine()
        # The tests need only debian/ of the source, and the package built
        # already (--no-built-binaries): the null runner installs it and what
        # each test depends on here, with apt.
        source = os.path.join(self.out, "tests-source", "vellacort")
        shutil.copytree(os.path.join(SOURCE, "debian"), os.path.join(source, "debian"))
        summary = os.path.join(self.out, "autopkgtest-summary")
        result = subprocess.run(
            ["autopkgtest", "--no-built-binaries", "--summary-file", summary,
             "--output-dir", os.path.join(self.out, "autopkgtest"), self.deb, source + "/",
             "--", "null"],
            capture_output=True, text=True, timeout=600)
        said = ""
        if os.path.exists(summary):
            with open(summary) as f:
                said = f.read()
        print(said, end="")
        self.assertEqual(result.returncode, 0,
                         said + result.stdout[-6000:] + result.stderr[-6000:])
        with open(os.path.join(SOURCE, "debian/tests/control")) as f:
            declared = re.findall(r"(?m)^Tests:\s*(.+)$", f.read())
        outcomes = dict(line.split(None, 1) for line in said.splitlines())
        self.assertEqual(sorted(outcomes), sorted(" ".join(declared).split()))
        for name, outcome in outcomes.items():
            self.assertRegex(outcome, r"^PASS\b", name)


WESTON = shutil.which("weston")
QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
WAYLAND_TITLE = 'set_title("About Vellacort T.Y.C.")'


def wayland_reason():
    if not WESTON:
        return "Wayland test needs weston"
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        return "Wayland test needs qt6-wayland"
    return build_tree_reason()


@unittest.skipIf(wayland_reason(), wayland_reason())
class WaylandSessionTest(StagedInstall):
    """A Wayland session (a headless weston) beside the X server, as XWayland is."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.runtime = tempfile.mkdtemp(prefix="vellacort-wayland-")
        cls.weston = subprocess.Popen(
            [WESTON, "--backend=headless-backend.so", "--shell=kiosk-shell.so", "--no-config",
             "--socket=wayland-vellacort", "--idle-time=0"],
            env=dict(os.environ, XDG_RUNTIME_DIR=cls.runtime),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: os.path.exists(os.path.join(cls.runtime, "wayland-vellacort")),
                     what="weston")
        except AssertionError:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.weston.poll() is None:
            cls.weston.terminate()
            cls.weston.wait(10)
        shutil.rmtree(cls.runtime, ignore_errors=True)
        super().tearDownClass()

    def start_in_session(self, **env):
        # WAYLAND_DEBUG shows every Wayland request the program makes.
        return self.start_from_entry(dict(
            {"WAYLAND_DISPLAY": "wayland-vellacort", "XDG_RUNTIME_DIR": self.runtime,
             "XDG_SESSION_TYPE": "wayland", "WAYLAND_DEBUG": "client"}, **env))

    def test_uses_x11_when_xwayland_is_there(self):
        app = self.start_in_session(QT_QPA_PLATFORM=None)
        main = open_main_window(app)
        # Placement and staying on top work there.
        self.assertCentred(main)
        self.assertIn("ABOVE", self.x.wm_state(main))
        self.assertNotIn("xdg_", app.output())

    def test_keeps_the_platform_the_user_chose(self):
        app = self.start_in_session(QT_QPA_PLATFORM="wayland")
        wait_for(lambda: WAYLAND_TITLE in app.output(), what="the About box on Wayland")
        self.assertEqual(app.windows(), [])

    def test_pure_wayland_session_still_runs(self):
        app = self.start_in_session(QT_QPA_PLATFORM=None, DISPLAY=None)
        wait_for(lambda: WAYLAND_TITLE in app.output(), what="the About box on Wayland")
        self.assertIsNone(app.proc.poll())


if __name__ == "__main__":
    unittest.main()
