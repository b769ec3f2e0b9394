"""The launcher's working folder: first start, upgrades, the user's own copies
and a folder that cannot be written.

Each test lays out an installation of its own (the configured launcher, a fake
program that prints its working directory and arguments, and small data files)
and a home folder, and starts the launcher as a desktop would.
"""

import hashlib
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

LAUNCHER = os.environ.get("VELLACORT_LAUNCHER", "")
BINDIR = os.environ.get("VELLACORT_INSTALL_BINDIR", "")
PROGRAM = os.environ.get("VELLACORT_INSTALL_PROGRAM", "")
DATADIR = os.environ.get("VELLACORT_INSTALL_DATADIR", "")

FAKE_PROGRAM = b'#!/bin/sh\npwd -P\nprintf "%s\\n" "$@"\n'
RELEASE_1 = {"Terrain.dat": b"terrain 1", "Special.dat": b"special 1", "license.txt": b"licence 1"}
RELEASE_2 = {"Terrain.dat": b"terrain 2", "Special.dat": b"special 2", "license.txt": b"licence 2"}
MANIFEST = ".vellacort-manifest"
# Running as root, permissions do not stop a write: the read-only case drops
# to this user.
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def manifest_of(files):
    return "".join("%s  %s\n" % (sha256(data), name) for name, data in sorted(files.items()))


@unittest.skipUnless(LAUNCHER and os.path.exists(LAUNCHER), "VELLACORT_LAUNCHER not built")
class LauncherTest(unittest.TestCase):

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vellacort-launcher-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.chmod(self.root, 0o755)
        prefix = os.path.join(self.root, "prefix")
        self.launcher = os.path.join(prefix, BINDIR, "vellacort")
        self.data = os.path.join(prefix, DATADIR)
        program = os.path.join(prefix, PROGRAM)
        for path in (self.launcher, program):
            os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(LAUNCHER, self.launcher)
        write(program, FAKE_PROGRAM)
        for path in (self.launcher, program):
            os.chmod(path, 0o755)
        self.install(RELEASE_1)
        self.home = os.path.join(self.root, "home")
        self.work = os.path.join(self.home, "data/vellacort")
        os.mkdir(self.home)

    def install(self, files):
        """Installs these data files in place of the installed ones, as an upgrade does."""
        shutil.rmtree(self.data, ignore_errors=True)
        os.makedirs(self.data)
        for name, data in files.items():
            write(os.path.join(self.data, name), data)

    def start(self, env=None, launcher=None, user=()):
        environment = {"PATH": os.environ["PATH"], "HOME": self.home,
                       "XDG_DATA_HOME": os.path.join(self.home, "data")}
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v is not None}
        result = subprocess.run(list(user) + [launcher or self.launcher, "an argument"],
                                env=environment, cwd="/", capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(lines[1:], ["an argument"])
        return lines[0], result.stderr.decode()

    def copies(self):
        return {name: read(os.path.join(self.work, name)) for name in os.listdir(self.work)
                if name != MANIFEST}

    def manifest(self):
        return read(os.path.join(self.work, MANIFEST)).decode()

    def test_first_start_copies_every_file_and_records_it(self):
        cwd, stderr = self.start()
        self.assertEqual(cwd, os.path.realpath(self.work))
        self.assertEqual(stderr, "")
        self.assertEqual(self.copies(), RELEASE_1)
        self.assertEqual(self.manifest(), manifest_of(RELEASE_1))

    def test_upgrade_replaces_untouched_copies_and_keeps_edited_ones(self):
        self.start()
        write(os.path.join(self.work, "license.txt"), b"the user's licence")
        os.remove(os.path.join(self.work, "Special.dat"))
        log = os.path.join(self.work, "Error.Log")
        write(log, b"an earlier run's log")
        os.utime(log, (1000000000, 1000000000))
        terrain_inode = os.stat(os.path.join(self.work, "Terrain.dat")).st_ino
        self.install(RELEASE_2)
        _, stderr = self.start()
        self.assertEqual(stderr, "")
        self.assertEqual(self.copies(), {"Terrain.dat": b"terrain 2", "Special.dat": b"special 2",
                                         "license.txt": b"the user's licence",
                                         "Error.Log": b"an earlier run's log"})
        self.assertEqual(os.stat(log).st_mtime, 1000000000)
        # Replaced by a rename, never rewritten where it lies.
        self.assertNotEqual(os.stat(os.path.join(self.work, "Terrain.dat")).st_ino, terrain_inode)
        # The edited copy is still known by what was copied, so it stays the
        # user's through every later upgrade.
        self.assertEqual(self.manifest(), manifest_of(
            {"Terrain.dat": b"terrain 2", "Special.dat": b"special 2", "license.txt": b"licence 1"}))
        self.install({"Terrain.dat": b"terrain 3", "Special.dat": b"special 2",
                      "license.txt": b"licence 3"})
        self.start()
        self.assertEqual(self.copies()["Terrain.dat"], b"terrain 3")
        self.assertEqual(self.copies()["license.txt"], b"the user's licence")

    def test_copies_made_before_the_manifest_count_as_untouched_only_when_equal(self):
        os.makedirs(self.work)
        write(os.path.join(self.work, "Terrain.dat"), b"terrain 1")
        write(os.path.join(self.work, "Special.dat"), b"the user's special")
        self.start()
        self.assertEqual(self.manifest(), manifest_of(
            {"Terrain.dat": b"terrain 1", "license.txt": b"licence 1"}))
        self.install(RELEASE_2)
        self.start()
        self.assertEqual(self.copies(), {"Terrain.dat": b"terrain 2",
                                         "Special.dat": b"the user's special",
                                         "license.txt": b"licence 2"})

    def test_a_link_or_folder_under_a_copys_name_is_the_users(self):
        self.start()
        # The linked file holds what was copied, yet the link is the user's.
        own = os.path.join(self.home, "my-terrain")
        write(own, b"terrain 1")
        os.remove(os.path.join(self.work, "Terrain.dat"))
        os.symlink(own, os.path.join(self.work, "Terrain.dat"))
        os.remove(os.path.join(self.work, "Special.dat"))
        os.mkdir(os.path.join(self.work, "Special.dat"))
        self.install(RELEASE_2)
        self.start()
        self.assertEqual(os.readlink(os.path.join(self.work, "Terrain.dat")), own)
        self.assertEqual(read(own), b"terrain 1")
        self.assertTrue(os.path.isdir(os.path.join(self.work, "Special.dat")))

    def test_an_error_log_beside_the_installed_files_is_not_copied(self):
        # A run that had to use the installed files may have left one there.
        write(os.path.join(self.data, "Error.Log"), b"a log from the installed folder")
        self.start()
        self.assertEqual(self.copies(), RELEASE_1)
        self.assertEqual(self.manifest(), manifest_of(RELEASE_1))

    def test_a_folder_that_cannot_be_made_leaves_the_installed_files_in_use(self):
        # Not even root makes a folder below a regular file.
        blocker = os.path.join(self.home, "a file")
        write(blocker, b"")
        cwd, stderr = self.start({"XDG_DATA_HOME": blocker})
        self.assertEqual(cwd, os.path.realpath(self.data))
        self.assertEqual(stderr, "vellacort: cannot make the working folder %s/vellacort; "
                                 "using the installed files in %s\n" % (blocker, self.data))
        self.assertEqual({n: read(os.path.join(self.data, n)) for n in os.listdir(self.data)},
                         RELEASE_1)

    def test_a_read_only_folder_is_used_as_it_is(self):
        user = ()
        if os.geteuid() == 0:
            if not shutil.which(NOBODY[0]):
                self.skipTest("needs setpriv to drop root")
            user = NOBODY
        self.start()
        os.chmod(os.path.dirname(self.work), 0o755)
        self.addCleanup(os.chmod, self.work, 0o755)
        os.chmod(self.work, 0o555)
        # Nothing to update: not a word.
        self.assertEqual(self.start(user=user), (os.path.realpath(self.work), ""))
        os.chmod(self.work, 0o755)
        self.install(RELEASE_2)
        os.remove(os.path.join(self.work, "license.txt"))
        before = self.manifest()
        os.chmod(self.work, 0o555)
        cwd, stderr = self.start(user=user)
        self.assertEqual(cwd, os.path.realpath(self.work))
        self.assertEqual(stderr, "vellacort: cannot update the working folder %s; "
                                 "starting with the files in it\n" % self.work)
        self.assertEqual(sorted(os.listdir(self.work)), [MANIFEST, "Special.dat", "Terrain.dat"])
        self.assertEqual(self.copies(), {"Terrain.dat": b"terrain 1", "Special.dat": b"special 1"})
        self.assertEqual(self.manifest(), before)

    def test_without_an_absolute_data_home_the_folder_lies_in_home(self):
        for data_home in (None, "relative/data"):
            with self.subTest(XDG_DATA_HOME=data_home):
                cwd, _ = self.start({"XDG_DATA_HOME": data_home})
                work = os.path.join(self.home, ".local/share/vellacort")
                self.assertEqual(cwd, os.path.realpath(work))
                shutil.rmtree(work)

    def test_started_through_a_symbolic_link(self):
        link = os.path.join(self.root, "elsewhere", "vellacort")
        os.mkdir(os.path.dirname(link))
        os.symlink(self.launcher, link)
        cwd, _ = self.start(launcher=link)
        self.assertEqual(cwd, os.path.realpath(self.work))
        self.assertEqual(self.copies(), RELEASE_1)


if __name__ == "__main__":
    unittest.main()
