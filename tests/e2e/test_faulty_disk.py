"""Saving onto a disk that misbehaves, from the user's side: a FUSE file system of the tests'
own (faulty_disk.py) that refuses writes past a length as a quota or a disk filled meanwhile
does, or takes a second for every write as a struggling network disk does. The program runs
inside a user and mount namespace of its own with the file system mounted there; the test sees
the file system's backing folder.

    test_faulty_disk.py BUILD/nubireka

What must hold: a save that the disk refuses shows the failure box and leaves the old picture
byte for byte as it was, with nothing beside it; a slow save keeps the window closable (and
takes no other input), and closing then, or a terminating signal, ends the program and leaves
nothing of the save."""

import os
import signal
import sys
import time
import unittest

import main_window as mw
from bitmap_file import content_of, outline_of, FILE_SIZE_24_BITS
from session import Session, main, wait_until

FAILURE_TITLE = "nubireka"
PICTURE_NAME = "立体視.bmp"
FAULTY_DISK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "faulty_disk.py")
# The old picture: 2,400 bytes that the new 1,010,938 would write over.
EARLIER = bytes(range(256)) * 9 + bytes(96)
# Past this length of a file, the writes are refused.
REFUSED_PAST = 500_000


def fuse_unusable():
    """Why this user cannot serve a FUSE file system here, or None."""
    try:
        import fusepy  # noqa: F401  (only whether it is there)
    except ImportError:
        return "fusepy is missing (package python3-fusepy)"
    if not os.access("/dev/fuse", os.R_OK | os.W_OK):
        return "/dev/fuse is not open to this user"
    return None


class FaultyDiskTest(unittest.TestCase):
    def setUp(self):
        if reason := fuse_unusable():
            self.skipTest(reason)
        self.session = self.enterContext(Session())
        self.mount = os.path.join(self.session.folder, "mount")
        self.backing = os.path.join(self.session.folder, "backing")
        os.mkdir(self.mount)
        os.mkdir(self.backing)

    def start_on_faulty_disk(self, *options):
        launcher = ["unshare", "--user", "--map-root-user", "--mount", sys.executable,
                    FAULTY_DISK, self.mount, self.backing, *options, "--"]
        self.window = self.session.start_program(launcher=launcher, timeout=60)
        mw.draw(self.session, self.window, "あい")

    def put_earlier_picture(self):
        with open(os.path.join(self.backing, PICTURE_NAME), "wb") as file:
            file.write(EARLIER)

    def test_refused_writes_keep_the_old_picture_whole_with_nothing_beside(self):
        for error in ("EDQUOT", "ENOSPC"):
            with self.subTest(error=error):
                self.put_earlier_picture()
                self.start_on_faulty_disk("--refuse-past", str(REFUSED_PAST), "--error", error)
                mw.save_as(self.session, self.window, os.path.join(self.mount, PICTURE_NAME))
                box = self.session.wait_window(FAILURE_TITLE, timeout=60)
                self.assertEqual(content_of(os.path.join(self.backing, PICTURE_NAME)), EARLIER)
                self.assertEqual(os.listdir(self.backing), [PICTURE_NAME])
                self.session.focus(box)
                self.session.key("Return")
                wait_until(lambda: not self.session.find_windows(FAILURE_TITLE),
                           what="the failure box to close")
                self.assertTrue(self.session.is_running())
                self.session.stop_program()

    def test_a_slow_disk_saves_the_picture_and_closing_meanwhile_leaves_nothing(self):
        target = os.path.join(self.backing, PICTURE_NAME)
        self.start_on_faulty_disk("--write-seconds", "0.3")
        mw.save_as(self.session, self.window, os.path.join(self.mount, PICTURE_NAME))
        # A new name: the picture appears once whole, after the slow writes.
        wait_until(lambda: os.path.exists(target), timeout=120, what="the slow save to end")
        self.assertEqual(outline_of(content_of(target)), (b"BM", FILE_SIZE_24_BITS, 24, 737, 457))
        self.assertEqual(os.listdir(self.backing), [PICTURE_NAME])
        self.session.stop_program()

        for earlier in (None, EARLIER):
            with self.subTest(earlier="replacing" if earlier else "new file"):
                for name in os.listdir(self.backing):
                    os.remove(os.path.join(self.backing, name))
                if earlier:
                    self.put_earlier_picture()
                self.start_on_faulty_disk("--write-seconds", "0.5")
                mw.save_as(self.session, self.window, os.path.join(self.mount, PICTURE_NAME))
                wait_until(lambda: any(name.startswith(".nubireka-")
                                       for name in os.listdir(self.backing)),
                           what="the file beside the picture to appear")
                # Meanwhile only Close is taken: another save's dialog does not open.
                self.session.focus(self.window)
                self.session.key("alt+s")
                time.sleep(1)
                self.assertFalse(self.session.find_windows(mw.SAVE_DIALOG))
                self.session.key("alt+c")
                self.assertEqual(self.session.wait_exit(timeout=10), 0)
                expected = [PICTURE_NAME] if earlier else []
                self.assertEqual(os.listdir(self.backing), expected)
                if earlier:
                    self.assertEqual(content_of(target), EARLIER)


    def test_a_terminating_signal_during_a_slow_save_ends_the_program_and_leaves_nothing(self):
        target = os.path.join(self.backing, PICTURE_NAME)
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                for name in os.listdir(self.backing):
                    os.remove(os.path.join(self.backing, name))
                self.put_earlier_picture()
                self.start_on_faulty_disk("--write-seconds", "0.5")
                mw.save_as(self.session, self.window, os.path.join(self.mount, PICTURE_NAME))
                wait_until(lambda: any(name.startswith(".nubireka-")
                                       for name in os.listdir(self.backing)),
                           what="the file beside the picture to appear")
                self.session.program.send_signal(number)
                # Ended by the signal itself, as its sender asked.
                self.assertEqual(self.session.wait_exit(timeout=10), -number)
                self.assertEqual(os.listdir(self.backing), [PICTURE_NAME])
                self.assertEqual(content_of(target), EARLIER)


if __name__ == "__main__":
    main()
