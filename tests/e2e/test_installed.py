"""The program as installed (a DESTDIR stage of the install rules, given as the program's path):
its files, its desktop entry and icons as a desktop reads them, and a whole use under Xvfb: the
window with its icon, a pattern checked and drawn, the picture saved through the Japanese save
dialog. Nothing may lead back into the source or build tree.

    test_installed.py STAGE/usr/bin/nubireka   (NUBIREKA_TREES: the trees, ":"-separated)"""

import configparser
import glob
import os
import subprocess
import unittest

import main_window as mw
from session import Session, main, program_path, wait_until

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
PICTURE_FILE_SIZE = 1_010_938  # 24 bits a pixel, as the X server's depth


def prefix():
    return os.path.dirname(os.path.dirname(program_path()))


def desktop_entry():
    """The installed desktop entry's path and its [Desktop Entry] group."""
    entries = glob.glob(os.path.join(prefix(), "share", "applications", "*.desktop"))
    if len(entries) != 1:
        raise AssertionError(f"not one desktop entry: {entries}")
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entries[0], encoding="utf-8")
    return entries[0], parser["Desktop Entry"]


def icon_path(name, size):
    return os.path.join(prefix(), "share", "icons", "hicolor", f"{size}x{size}", "apps",
                        name + ".png")


def rgba_of(path):
    """(width, height, RGBA bytes) of an image file as ImageMagick decodes it."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          check=True, text=True).stdout.split()
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                            check=True).stdout
    return int(size[0]), int(size[1]), pixels


def window_icons(session, window):
    """The images of the window's _NET_WM_ICON as {size: (width, height, RGBA bytes)}."""
    output = session.run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON")
    values = [int(value) for value in output.split("=", 1)[1].replace(",", " ").split()]
    icons, at = {}, 0
    while at < len(values):
        width, height = values[at], values[at + 1]
        pixels = bytearray()
        for argb in values[at + 2:at + 2 + width * height]:
            pixels += bytes((argb >> 16 & 255, argb >> 8 & 255, argb & 255, argb >> 24))
        icons[width] = (width, height, bytes(pixels))
        at += 2 + width * height
    return icons


def transparent_as_zeros(image):
    """The image with every fully transparent pixel as zeros, whatever colour it hides."""
    width, height, rgba = image
    pixels = bytearray()
    for at in range(0, len(rgba), 4):
        pixels += rgba[at:at + 4] if rgba[at + 3] else bytes(4)
    return width, height, bytes(pixels)


class InstalledFilesTest(unittest.TestCase):
    def test_the_desktop_entry_names_the_installed_program_and_icon(self):
        _, entry = desktop_entry()
        self.assertEqual((entry["Name"], entry["Name[ja]"]), ("ヌビレカ", "ヌビレカ"))
        for key in ("Exec", "TryExec"):
            self.assertTrue(os.access(os.path.join(prefix(), "bin", entry[key]), os.X_OK), key)
        self.assertIn("Graphics", entry["Categories"].split(";"))
        self.assertEqual(entry["Terminal"], "false")
        for size in ICON_SIZES:
            width, height, rgba = rgba_of(icon_path(entry["Icon"], size))
            self.assertEqual((width, height), (size, size))
            # The pyramid: a transparent corner, an opaque middle of its lower half.
            middle = (size * 3 // 4 * size + size // 2) * 4
            self.assertEqual((rgba[3], rgba[middle + 3]), (0, 255), size)
        metainfo = glob.glob(os.path.join(prefix(), "share", "metainfo", "*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1, metainfo)
        with open(metainfo[0], encoding="utf-8") as file:
            self.assertIn(f'<launchable type="desktop-id">{os.path.basename(desktop_entry()[0])}'
                          "</launchable>", file.read())

    def test_nothing_leads_back_into_the_trees(self):
        """No installed file names the source or build tree, and the program searches no
        library folder there (its other strings, such as a sanitizer's source locations, lead
        nowhere)."""
        trees = [tree for tree in os.environ["NUBIREKA_TREES"].split(":") if tree]
        self.assertTrue(trees)
        for folder, _, names in os.walk(prefix()):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as file:
                    content = file.read()
                if content.startswith(b"\x7fELF"):
                    content = subprocess.run(["readelf", "--dynamic", path], capture_output=True,
                                             check=True).stdout
                for tree in trees:
                    self.assertNotIn(os.fsencode(tree), content, path)


class InstalledProgramTest(unittest.TestCase):
    def test_draws_and_saves_through_the_japanese_dialog_with_its_icon_on_the_window(self):
        session = self.enterContext(Session())
        window = session.start_program()
        _, entry = desktop_entry()

        # Docks group the window under the entry by its class; its icon is the installed one.
        wm_class = session.run("xprop", "-id", str(window), "-notype", "WM_CLASS")
        classes = [part.strip() for part in wm_class.split("=", 1)[1].split(",")]
        self.assertIn(f'"{entry["StartupWMClass"]}"', classes)
        icons = window_icons(session, window)
        self.assertEqual(sorted(icons), [16, 32])
        for size in (16, 32):
            self.assertEqual(transparent_as_zeros(icons[size]),
                             transparent_as_zeros(rgba_of(icon_path(entry["Icon"], size))), size)

        shown = mw.picture_of(mw.draw(session, window, "あい"))
        target = os.path.join(session.folder, "立体視.bmp")
        mw.save_as(session, window, target)
        wait_until(lambda: os.path.exists(target) and os.path.getsize(target) == PICTURE_FILE_SIZE,
                   what=f"{target} written")
        decoded = subprocess.run(["convert", target, "rgb:-"], capture_output=True,
                                 check=True).stdout
        self.assertTrue(decoded == shown.rgb, "the file holds another picture than the window")
        session.key("alt+c")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    main()
