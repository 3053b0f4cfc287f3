"""The program natively on Wayland with a keyboard: sway's headless backend at output scale 2,
keys through wtype (sway_session.py). A whole use as a user makes it: あい typed, Alt+A, Alt+D,
Alt+S with a path typed into the save dialog, Alt+C. At scale 2 the picture on the screen is
exactly its pixels doubled (no smoothing), and the saved file is that picture.

    test_sway.py BUILD/nubireka"""

import os
import unittest

import main_window as mw
from bitmap_file import content_of, headers_of
from session import main, wait_until
from sway_session import OUTPUT_SCALE, SwaySession

WIDTH, HEIGHT = mw.IMAGE_AREA[2], mw.IMAGE_AREA[3]
FILE_SIZE_32_BITS = 1_347_290


def file_rows(path):
    """The 32-bit file's pixels as rows of RGB bytes, top row first."""
    data = content_of(path)
    headers = headers_of(data)
    offset, bits = headers["pixel offset"], headers["bits"]
    if bits != 32 or len(data) != FILE_SIZE_32_BITS:
        raise AssertionError(f"{bits} bits a pixel, {len(data)} bytes")
    rows = []
    for y in range(HEIGHT):
        start = offset + (HEIGHT - 1 - y) * WIDTH * 4
        bgrx = data[start:start + WIDTH * 4]
        rgb = bytearray(WIDTH * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        rows.append(bytes(rgb))
    return rows


def doubled(row):
    """A row of RGB pixels with every pixel twice."""
    pixels = [row[index:index + 3] for index in range(0, len(row), 3)]
    return b"".join(pixel * OUTPUT_SCALE for pixel in pixels)


class SwayKeyboardTest(unittest.TestCase):
    def test_a_whole_use_with_the_keyboard_at_output_scale_2(self):
        session = self.enterContext(SwaySession())
        window = session.start_program()
        session.type("あい")
        # Tab: Edit1 without its cursor, for its text's ink, which is drawn at the output's
        # scale and seen here one pixel a point.
        session.key("Tab")
        mw.wait_for_edit_text(session, window, "あい", tolerance=3)
        session.key("alt+a")
        mw.wait_for_preview(session, window)
        session.key("alt+d")
        mw.wait_for_picture(session, window)

        path = os.path.join(session.folder, "立体視.bmp")
        mw.save_as(session, window, path)
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == FILE_SIZE_32_BITS,
                   what=f"{path} written whole")
        rows = file_rows(path)

        x, y, _, _ = session.window_geometry(window)
        area = (x + mw.IMAGE_AREA[0], y + mw.IMAGE_AREA[1], WIDTH, HEIGHT)
        shown = session.output_screenshot(area)
        self.assertEqual((shown.width, shown.height),
                         (WIDTH * OUTPUT_SCALE, HEIGHT * OUTPUT_SCALE))
        stride = shown.width * 3
        differing = [row for row in range(HEIGHT) for line in range(OUTPUT_SCALE)
                     if shown.rgb[(row * OUTPUT_SCALE + line) * stride:
                                  (row * OUTPUT_SCALE + line + 1) * stride]
                     != doubled(rows[row])]
        self.assertEqual(differing[:5], [], f"{len(differing)} rows of the screen are not "
                                            "the file's pixels doubled")
        self.assertTrue(mw.has_guide_dots(mw.picture_of(session.screenshot(window))))

        session.key("alt+c")
        self.assertEqual(session.wait_exit(), 0, session.program_output())


if __name__ == "__main__":
    main()
