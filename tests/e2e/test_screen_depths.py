"""The program on X screens of other depths than 24 bits. At 16 bits the picture surface and so
the saved file have the screen's depth: 5-5-5 words, 1,476-byte rows, 674,586 bytes, and the
pixels the screen shows. At 8 bits Qt paints no widget, so the program declines the screen at
start: before any window, with an exit code of its own and one Japanese line naming the depth."""

import os
import struct
import subprocess
import unittest

import main_window as mw
from bitmap_file import headers_of
from session import Session, main, wait_until
from x_client import RootWindowEvents

WIDTH, HEIGHT = mw.IMAGE_AREA[2], mw.IMAGE_AREA[3]
ROW_SIZE_16_BITS = 1476  # 737 words of 2 bytes, 2 zero bytes
FILE_SIZE_16_BITS = 674_586
SCREEN_DECLINED = 3  # the program's exit code for a screen it declines


def words_to_rgb(data, offset):
    """The 16-bit pixel array as rows of (red, green, blue) five-bit values, top row first,
    with every row's padding and every word's top bit, which must all be zero."""
    rows, stray_bits = [], 0
    for y in range(HEIGHT):
        start = offset + (HEIGHT - 1 - y) * ROW_SIZE_16_BITS
        words = struct.unpack_from(f"<{WIDTH}H", data, start)
        stray_bits |= int.from_bytes(data[start + 2 * WIDTH:start + ROW_SIZE_16_BITS], "little")
        stray_bits |= any(word & 0x8000 for word in words)
        rows.append([(word >> 10 & 31, word >> 5 & 31, word & 31) for word in words])
    return rows, stray_bits


def five_bits(rgb):
    """Each channel's top five bits: what a 5-5-5 word keeps of an 8-bit colour."""
    return tuple(channel >> 3 for channel in rgb)


class SixteenBitScreenTest(unittest.TestCase):
    def test_the_saved_file_is_5_5_5_with_the_pixels_the_screen_shows(self):
        session = self.enterContext(Session(screen="1280x1024x16"))
        window = session.start_program()
        shown = mw.picture_of(mw.draw(session, window, "あい"))
        path = os.path.join(session.folder, "立体視.bmp")
        mw.save_as(session, window, path)
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == FILE_SIZE_16_BITS,
                   what=f"{path} written whole")
        with open(path, "rb") as file:
            data = file.read()
        self.assertEqual(headers_of(data), {
            "type": b"BM", "file size": FILE_SIZE_16_BITS, "reserved 1": 0, "reserved 2": 0,
            "pixel offset": 54, "info size": 40, "width": WIDTH, "height": HEIGHT, "planes": 1,
            "bits": 16, "compression": 0, "image size": ROW_SIZE_16_BITS * HEIGHT,
            "x resolution": 0, "y resolution": 0, "colours used": 0, "colours important": 0})
        self.assertEqual(len(data), 54 + ROW_SIZE_16_BITS * HEIGHT)

        rows, stray_bits = words_to_rgb(data, 54)
        self.assertEqual(stray_bits, 0, "padding or top bits set")
        # The screen (5-6-5) holds every colour the surface reduced to 5-5-5 exactly, so its
        # top five bits per channel are the file's.
        differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                     if rows[y][x] != five_bits(shown.pixel(x, y))]
        self.assertEqual(differing[:5], [], f"{len(differing)} pixels differ from the screen")
        # ImageMagick, a decoder of its own, reads the same colours from the file.
        decoded = subprocess.run(["convert", path, "rgb:-"], capture_output=True, check=True,
                                 timeout=60).stdout
        self.assertEqual(len(decoded), WIDTH * HEIGHT * 3)
        self.assertTrue(all(rows[index // WIDTH][index % WIDTH]
                            == five_bits(decoded[index * 3:index * 3 + 3])
                            for index in range(WIDTH * HEIGHT)))
        self.assertTrue(len({pixel for row in rows for pixel in row}) > 100,
                        "the picture has its random colours")
        session.key("alt+c")
        self.assertEqual(session.wait_exit(), 0)


def made_and_destroyed(names):
    """The window notifications, once every window made is destroyed again; else None."""
    created = names.count("CreateNotify")
    return names if created and names.count("DestroyNotify") == created else None


class EightBitScreenTest(unittest.TestCase):
    def test_the_start_is_declined_before_any_window(self):
        # Xvfb's 8-bit default visual is PseudoColor; GrayScale is the one class Qt's xcb
        # backend gives a format at 8 bits, and it paints no widget either.
        for visual_class, options in (("PseudoColor", ()), ("GrayScale", ("-cc", "1"))):
            with self.subTest(visual_class):
                with Session(screen="1280x1024x8", server_options=options) as session:
                    self.check_declined(session, visual_class)

    def check_declined(self, session, visual_class):
        # Qt makes two hidden windows of its own as it connects; none may be mapped.
        windows = RootWindowEvents(session.display)
        try:
            session.start_program(wait_for=None)
            status = session.wait_exit()
            names = wait_until(lambda: made_and_destroyed(windows.names()),
                               what="every window the program made destroyed")
        finally:
            windows.close()
        output = session.program_output()
        self.assertEqual(status, SCREEN_DECLINED, output)
        lines = output.splitlines()
        self.assertEqual(len(lines), 1, output)
        self.assertRegex(lines[0], r"[\u3040-\u30ff\u4e00-\u9fff]")
        self.assertIn("8 ビット", lines[0])
        self.assertIn(visual_class, lines[0])
        self.assertNotIn("MapNotify", names)


if __name__ == "__main__":
    main()
