"""CI's check of what the run's X servers left in /tmp (.ci/machine-state.sh), fed by the log
that each Session's server start writes (display_log.py). The lock file and socket are
fakes in a folder of the test's own, which stands in for /tmp: a real socket and a lock file
holding a pid, as Xvfb makes them. Only the files the run's own server made are blamed, and
only while they are still those files."""

import os
import socket
import subprocess
import tempfile
import unittest
from unittest import mock

import display_log
import session

HERE = os.path.dirname(os.path.abspath(__file__))
MACHINE_STATE = os.path.join(HERE, "..", "..", ".ci", "machine-state.sh")
DISPLAY = ":7"
HEADING = "Left by the run's X servers:"


def make_server_files(display, pid, suffix=""):
    """A lock file holding ``pid`` and a socket, as an X server of ``display`` makes them;
    ``suffix`` makes them under other names first (for a later rename into place)."""
    lock, socket_path = display_log.x_server_files(display)
    os.makedirs(os.path.dirname(socket_path), exist_ok=True)
    with open(lock + suffix, "w") as file:
        file.write(f"{pid:10}\n")
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(socket_path + suffix)
    listener.close()  # the socket file stays, as a killed server's does
    return lock, socket_path


def another_users_server(display):
    """Another server on the number, once the run's gave it back: files of its own in place."""
    lock, socket_path = make_server_files(display, 4_000_000, suffix=".new")
    for path in (lock, socket_path):
        os.replace(path + ".new", path)


def removed_lock(display):
    os.remove(display_log.x_server_files(display)[0])


def removed_both(display):
    for path in display_log.x_server_files(display):
        os.remove(path)


def left_as_they_were(_display):
    pass


class XServerLeftoversTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="nubireka-x-leftovers-",
                                       dir=os.environ.get("NUBIREKA_E2E_SESSIONS"))
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder], check=True)
        self.root = os.path.join(self.folder, "tmp")
        self.temporary = os.path.join(self.folder, "run-temporary")
        self.notes = os.path.join(self.folder, "notes")
        self.log = os.path.join(self.notes, "displays")
        os.makedirs(self.root)
        os.makedirs(self.temporary)
        self.enterContext(mock.patch.object(display_log, "X_FILES_ROOT", self.root))
        self.enterContext(mock.patch.dict(os.environ, NUBIREKA_DISPLAY_LOG=self.log))
        self.machine_state("note", self.notes)

    def machine_state(self, *arguments):
        return subprocess.run(["bash", MACHINE_STATE, *arguments], capture_output=True,
                              text=True, timeout=120)

    def blamed(self):
        """The files the check lists under its heading, and its exit status."""
        result = self.machine_state("check", self.notes, self.temporary, self.log)
        lines = result.stdout.splitlines()
        listed = []
        if HEADING in lines:
            for line in lines[lines.index(HEADING) + 1:]:
                if not line.startswith(self.root):
                    break
                listed.append(line)
        return listed, result.returncode

    def test_only_what_the_runs_own_server_left_is_blamed(self):
        lock, socket_path = display_log.x_server_files(DISPLAY)
        cases = [
            # what happened after the run's server started, what the check must list
            (left_as_they_were, [lock, socket_path]),
            (removed_lock, [socket_path]),
            (removed_both, []),
            (another_users_server, []),
        ]
        for after_start, expected in cases:
            with self.subTest(after_start.__name__):
                make_server_files(DISPLAY, os.getpid())
                display_log.log_display(DISPLAY)
                after_start(DISPLAY)
                listed, status = self.blamed()
                self.assertEqual(sorted(listed), sorted(expected))
                self.assertEqual(status, 1 if expected else 0)
                for path in (lock, socket_path):
                    if os.path.lexists(path):
                        os.remove(path)
                os.remove(self.log)


if __name__ == "__main__":
    session.main()
