"""Saving from the user's side: a drawn picture, Alt+S, a path typed into the save dialog with
real keys, Return. The file must hold exactly the picture the window showed."""

import os
import subprocess
import unittest

import main_window as mw
from bitmap_file import FILE_SIZE_24_BITS, content_of, outline_of
from session import Session, main, wait_until

FAILURE_TITLE = "nubireka"  # the application title, caption of the failure box
WIDTH, HEIGHT = mw.IMAGE_AREA[2], mw.IMAGE_AREA[3]
# Runs the program (the words after the folder) with the folder mounted read-only over itself,
# in a user and mount namespace of its own: no root needed, and nothing outlives the program.
READ_ONLY_FOLDER_LAUNCHER = [
    "unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"', "sh"]


def decoded_rgb(path):
    """The file's pixels, top row first, as ImageMagick reads them: a decoder of its own."""
    return subprocess.run(["convert", path, "rgb:-"], capture_output=True, check=True,
                          timeout=60).stdout


class SaveTest(unittest.TestCase):
    def setUp(self):
        self.session = self.enterContext(Session())

    def start_with_a_picture(self, launcher=()):
        self.window = self.session.start_program(launcher=launcher)
        self.shown = mw.picture_of(mw.draw(self.session, self.window, "あい"))

    def save_as(self, path):
        mw.save_as(self.session, self.window, path)

    def test_the_file_holds_the_picture_shown_whatever_its_name(self):
        self.start_with_a_picture()
        first = os.path.join(self.session.folder, "立体視.bmp")
        self.save_as(first)
        wait_until(lambda: os.path.exists(first), what=f"{first} to appear")
        # The X server's depth is 24 bits, and so is the file.
        self.assertEqual(outline_of(content_of(first)), (b"BM", FILE_SIZE_24_BITS, 24, WIDTH, HEIGHT))
        self.assertEqual(os.path.getsize(first), FILE_SIZE_24_BITS)
        decoded = decoded_rgb(first)
        self.assertEqual(len(decoded), WIDTH * HEIGHT * 3)
        if decoded != self.shown.rgb:
            differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                         if decoded[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]
                         != bytes(self.shown.pixel(x, y))]
            self.fail(f"{len(differing)} pixels differ from the screen, first {differing[:5]}")

        # Saving again without a change, under other names: the same bytes every time, under
        # exactly the name typed.
        for name in ("again.bmp", "abc", "picture.png"):
            path = os.path.join(self.session.folder, name)
            self.save_as(path)
            wait_until(lambda: os.path.exists(path), what=f"{path} to appear")
            self.assertEqual(content_of(path), content_of(first), name)
        names = set(os.listdir(self.session.folder))
        self.assertTrue({"立体視.bmp", "again.bmp", "abc", "picture.png"} <= names, names)
        self.assertFalse({"abc.bmp", "picture.png.bmp", "picture.bmp"} & names, names)
        self.assertTrue(self.session.is_running())

    def test_a_read_only_target_shows_the_failure_and_stays_unchanged(self):
        # The folder is read-only to the program, root or not: a read-only bind mount of it in
        # a mount namespace of the program's own, which ends with the program.
        folder = os.path.join(self.session.folder, "read-only")
        os.mkdir(folder)
        target = os.path.join(folder, "earlier.bmp")
        with open(target, "wb") as file:
            file.write(b"earlier picture")
        self.start_with_a_picture(launcher=READ_ONLY_FOLDER_LAUNCHER + [folder])
        self.save_as(target)
        box = self.session.wait_window(FAILURE_TITLE)
        self.assertEqual(content_of(target), b"earlier picture")
        self.session.focus(box)
        self.session.key("Return")
        wait_until(lambda: not self.session.find_windows(FAILURE_TITLE),
                   what="the failure box to close")
        self.assertTrue(self.session.is_running())
        self.assertEqual(content_of(target), b"earlier picture")

    def test_a_file_size_limit_below_the_picture_shows_the_failure_and_keeps_the_old_file(self):
        # Past the limit a write fails (EFBIG) instead of ending the program (SIGXFSZ).
        target = os.path.join(self.session.folder, "earlier.bmp")
        with open(target, "wb") as file:
            file.write(b"earlier picture")
        self.start_with_a_picture(launcher=["prlimit", "--fsize=500000", "--"])
        self.save_as(target)
        box = self.session.wait_window(FAILURE_TITLE)
        self.assertEqual(content_of(target), b"earlier picture")
        self.assertEqual([name for name in os.listdir(self.session.folder)
                          if name.startswith(".nubireka-")], [])
        self.session.focus(box)
        self.session.key("Return")
        wait_until(lambda: not self.session.find_windows(FAILURE_TITLE),
                   what="the failure box to close")
        self.assertTrue(self.session.is_running())


if __name__ == "__main__":
    main()
