"""The drawing run from the user's side: a pattern typed with real keys, checked with Alt+A,
drawn with Alt+D; the finished picture must hold the pattern in depth."""

import unittest

import main_window as mw
from reference_text import text_ink_size
from screenshots import is_black, is_white
from session import Session, main

PICTURE_WIDTH = mw.IMAGE_AREA[2]
PICTURE_HEIGHT = mw.IMAGE_AREA[3]
PATTERN_STEP = 96
BACKGROUND_STEP = 100


def repeat_rate(picture, step, columns, rows, counts=lambda x, y: True):
    """How often a coloured pixel equals the one ``step`` to its right, over the given
    columns and rows (pairs reaching beyond the picture and white pixels left out)."""
    same = pairs = 0
    for y in rows:
        for x in columns:
            if x + step >= picture.width or not counts(x, y):
                continue
            colour = picture.pixel(x, y)
            if is_white(colour):
                continue
            pairs += 1
            same += colour == picture.pixel(x + step, y)
    return (same / pairs if pairs else 0.0), pairs


class DrawingRunTest(unittest.TestCase):
    def setUp(self):
        self.session = self.enterContext(Session())
        self.window = self.session.start_program()

    def check_pattern(self, text):
        """Types the pattern, presses Alt+A, returns the preview and the pattern's bounding
        box (left, top, right, bottom) on the pattern surface."""
        self.session.type(text)
        self.session.key("alt+a")
        preview = mw.picture_of(mw.wait_for_preview(self.session, self.window))
        box = preview.bounding_box(is_black)
        left, top, right, bottom = box
        # The glyphs start at the text's origin and lie wholly inside the surface.
        origin_x, origin_y = mw.PATTERN_ORIGIN
        self.assertGreaterEqual(left, origin_x, box)
        self.assertGreaterEqual(top, origin_y, box)
        self.assertLess(right, PICTURE_WIDTH - 1, box)
        self.assertLess(bottom, PICTURE_HEIGHT - 1, box)
        # 200 points at 96 pixels per inch are 267 pixels. The ink must be that of the typed
        # text (not of the start text, nor of part of it), drawn bold: a few pixels wider
        # and taller than the regular face renders it.
        regular = text_ink_size(text, mw.EDIT_FACE, 267, self.session.folder)
        for extent, regular_extent in zip((right - left + 1, bottom - top + 1), regular):
            self.assertTrue(4 <= extent - regular_extent <= 24,
                            f"ink {box} of {text!r} in bold; regular ink {regular}")
        return preview, box

    def draw(self):
        self.session.key("alt+d")
        return mw.picture_of(mw.wait_for_picture(self.session, self.window))

    def test_the_pattern_stands_in_depth_in_the_picture(self):
        preview, (left, top, right, bottom) = self.check_pattern("あい")
        picture = self.draw()

        pattern_columns = range(left, right + 1 - PATTERN_STEP)
        pattern_rows = range(top, bottom + 1)
        # Rows clear of the pattern, a chain's slack of 4 pixels kept off.
        background_rows = [y for y in range(PICTURE_HEIGHT) if y < top - 4 or y > bottom + 4]
        all_columns = range(PICTURE_WIDTH)
        inside_96, inside_pairs = repeat_rate(picture, PATTERN_STEP, pattern_columns,
                                              pattern_rows)
        outside_96, outside_pairs = repeat_rate(picture, PATTERN_STEP, all_columns,
                                                background_rows)
        outside_100, _ = repeat_rate(picture, BACKGROUND_STEP, all_columns, background_rows)
        # Sharpest of all: a dot that lands on the pattern came 96 from the one to its left.
        on_pattern_96, on_pattern_pairs = repeat_rate(
            picture, PATTERN_STEP, all_columns, range(PICTURE_HEIGHT),
            counts=lambda x, y: x + PATTERN_STEP < PICTURE_WIDTH
            and is_black(preview.pixel(x + PATTERN_STEP, y)))
        print(f"pattern box ({left}, {top})-({right}, {bottom}); repeat rates: "
              f"inside at 96 {inside_96:.3f} ({inside_pairs} pairs), "
              f"outside at 96 {outside_96:.3f} and at 100 {outside_100:.3f} "
              f"({outside_pairs} pairs), onto the pattern at 96 {on_pattern_96:.3f} "
              f"({on_pattern_pairs} pairs)")

        self.assertGreater(inside_pairs, 10000)
        self.assertGreater(outside_pairs, 10000)
        self.assertGreater(inside_96, 0.08)
        self.assertGreater(inside_96, 5 * outside_96)
        self.assertGreater(outside_100, 0.9)
        self.assertLess(outside_96, 0.05)
        self.assertGreater(on_pattern_96, 0.6)

    def test_the_picture_has_its_two_guide_dots(self):
        self.check_pattern("あい")
        picture = self.draw()
        discs = []
        for box_left, box_top in mw.GUIDE_DOT_BOXES:
            box = (box_left, box_top, 10, 10)
            inside = picture.bounding_box(is_black, box)
            self.assertEqual(inside, (box_left + 1, box_top + 1, box_left + 8, box_top + 8),
                             f"black middle of the disc in {box}")
            # The outline: one colour, not black, on the middle of each side of the box.
            middle = 4
            outline = {picture.pixel(box_left, box_top + middle),
                       picture.pixel(box_left + 9, box_top + middle),
                       picture.pixel(box_left + middle, box_top),
                       picture.pixel(box_left + middle, box_top + 9)}
            self.assertEqual(len(outline), 1, f"outline of {box}: {outline}")
            self.assertNotIn((0, 0, 0), outline)
            discs.append((outline, [is_black(picture.pixel(box_left + dx, box_top + dy))
                                    for dy in range(10) for dx in range(10)]))
        # The same disc twice, 100 apart, in the same colour: the last chain's pen.
        self.assertEqual(discs[0], discs[1])


if __name__ == "__main__":
    main()
