"""Saving cut short by SIGKILL, as a crash, the kernel's out-of-memory killer or the end of a
session would cut it: the program runs under strace, which holds it at one call of the save (the
flush of the new file, or the first write to a file written in place) while the test kills it
there. Nothing depends on timing: the test waits until strace reports the call entered.

    test_killed_save.py BUILD/nubireka

What must hold after the kill: a replaced or new file leaves nothing beside the picture and the
old picture whole; a file written in place (it has a second name elsewhere) is never shorter
than the picture of the same size that it held."""

import os
import re
import shutil
import signal
import unittest

import main_window as mw
from bitmap_file import FILE_SIZE_24_BITS, content_of, earlier_picture, outline_of
from session import Session, main, wait_until

PICTURE_NAME = "立体視.bmp"
# strace holds the call this long; the kill comes as soon as the call is reported.
HOLD_SECONDS = 120


def child_of(pid):
    """The one child process of ``pid``: the program that strace runs."""
    with open(f"/proc/{pid}/task/{pid}/children") as file:
        children = file.read().split()
    return int(children[0]) if children else None


def is_dead(pid):
    """Whether the process has ended: gone, or a zombie that its parent has not reaped yet."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


class KilledSaveTest(unittest.TestCase):
    def setUp(self):
        if not shutil.which("strace"):
            self.skipTest("strace is missing (package strace)")
        self.session = self.enterContext(Session())
        self.pictures = os.path.join(self.session.folder, "pictures")
        os.mkdir(self.pictures)
        self.picture = os.path.join(self.pictures, PICTURE_NAME)
        self.trace = os.path.join(self.session.folder, "strace.log")

    def start_held_at(self, call, path=None):
        """Starts the program under strace, which holds it on entering ``call`` (only where
        the call concerns ``path``, when given) and reports each call with its files' paths;
        draws a picture."""
        # -f: the save writes on a thread of its own.
        launcher = ["strace", "-f", "-qq", "-y", "-o", self.trace, "-e", f"trace={call}",
                    "-e", f"inject={call}:delay_enter={HOLD_SECONDS}s"]
        if path:
            launcher += ["-P", path]
        self.window = self.session.start_program(launcher=[*launcher, "--"], timeout=60)
        mw.draw(self.session, self.window, "あい")

    def held_call(self, call):
        """The line strace wrote on entering ``call`` for a file in the pictures' folder."""
        # strace writes the bytes of a path beyond ASCII as escapes; the session folder's own
        # name and the pictures' folder are ASCII, whatever the build tree's path.
        folder = re.escape(os.path.basename(self.session.folder) + "/pictures/")
        with open(self.trace, errors="replace") as file:
            for line in file:
                if re.match(rf"(\d+ +)?{call}\(\d+<[^>]*/{folder}", line):
                    return line
        return None

    def save_and_kill_at(self, call, path):
        """Saves to ``path`` through the dialog, waits until the program is held at ``call``
        and kills it with SIGKILL."""
        self.session.focus(self.window)
        self.session.key("alt+s")
        self.session.focus(self.session.wait_window(mw.SAVE_DIALOG))
        self.session.key("ctrl+a")
        self.session.type(path)
        self.session.key("Return")
        wait_until(lambda: self.held_call(call), timeout=60,
                   what=f"the save held at {call} ({self.trace})")
        program = child_of(self.session.program.pid)
        self.assertIsNotNone(program, "strace runs no program")
        os.kill(program, signal.SIGKILL)
        # Killed, the program runs no more of its own code, but strace stops it once more on its
        # way out and would sleep out its hold before letting it go: ending strace lets it finish
        # dying, and its files are closed once it is a zombie.
        self.session.stop_program()
        wait_until(lambda: is_dead(program), what=f"the program ({program}) to die")

    def test_a_replaced_picture_killed_at_its_flush_stays_whole_with_nothing_beside(self):
        earlier = earlier_picture()
        with open(self.picture, "wb") as file:
            file.write(earlier)
        self.start_held_at("fsync")
        self.save_and_kill_at("fsync", self.picture)
        self.assertEqual(os.listdir(self.pictures), [PICTURE_NAME])
        self.assertEqual(content_of(self.picture), earlier)

    def test_a_new_name_killed_at_its_flush_leaves_nothing(self):
        self.start_held_at("fsync")
        self.save_and_kill_at("fsync", self.picture)
        self.assertEqual(os.listdir(self.pictures), [])

    def test_a_file_written_in_place_killed_anywhere_is_never_shorter_than_the_picture(self):
        # A second name in another folder: the file is written in place, so that both names
        # keep showing the same file.
        links = os.path.join(self.session.folder, "links")
        os.mkdir(links)
        other = os.path.join(links, "other.bmp")
        for call, complete in (("pwrite64", False), ("fsync", True)):
            with self.subTest(killed_at=call):
                for name in (self.picture, other):
                    if os.path.exists(name):
                        os.remove(name)
                with open(self.picture, "wb") as file:
                    file.write(earlier_picture())
                os.link(self.picture, other)
                self.start_held_at(call, self.picture)
                self.save_and_kill_at(call, self.picture)
                content = content_of(self.picture)
                self.assertEqual(os.listdir(self.pictures), [PICTURE_NAME])
                self.assertGreaterEqual(len(content), FILE_SIZE_24_BITS)
                self.assertEqual(outline_of(content), (b"BM", FILE_SIZE_24_BITS, 24, 737, 457))
                self.assertEqual(content_of(other), content)
                if complete:
                    # Held at the flush, every new byte has been written.
                    self.assertNotEqual(content, earlier_picture())
                os.remove(self.trace)


if __name__ == "__main__":
    main()
