"""The main window on screens of 120 and 144 pixels per inch, set as a desktop sets them for X
programs (the Xft.dpi resource): every control where the scaled layout puts it, the window font
grown with the screen, the fonts of the label and the pattern box grown with the layout alone,
the pattern box showing its whole text, and a picture drawn and saved at the scaled size."""

import os
import struct
import unittest

import main_window as mw
from reference_text import text_ink_size
from screenshots import is_dark, is_white
from session import MAIN_WINDOW_NAME, Session, main, program_path, wait_until

# The expected places and fonts, from the tests' one layout data file: the layout grows by the
# window font's height over 12, by 1.25 at 120 pixels per inch and by 1.5 at 144.
SCREENS = {pixels_per_inch: mw.screen_layout(pixels_per_inch)
           for pixels_per_inch in mw.SCREENS if pixels_per_inch != 96}
# Large enough for the whole layout at 144 pixels per inch, so that nothing scrolls.
ENLARGED_WINDOW = (1200, 800)


def ink_width(shot, area):
    box = shot.bounding_box(is_dark, area)
    return 0 if box is None else box[2] - box[0] + 1


class ScaledWindowTest(unittest.TestCase):
    def start_on_screen(self, pixels_per_inch):
        """The program on a screen whose desktop asks for ``pixels_per_inch``; returns the
        window, enlarged so that every control shows."""
        session = self.enterContext(Session())
        resources = os.path.join(session.folder, "resources")
        with open(resources, "w") as file:
            file.write(f"Xft.dpi: {pixels_per_inch}\n")
        session.run("xrdb", "-merge", "-nocpp", resources)
        window = session.start_program()
        # The window keeps its designed size; the controls that no longer fit scroll.
        self.assertEqual(session.window_geometry(window),
                         (*mw.WINDOW_POSITION, *mw.WINDOW_SIZE))
        session.run("xdotool", "windowsize", "--sync", str(window), *map(str, ENLARGED_WINDOW))
        return session, window

    def test_controls_and_fonts_follow_the_screen(self):
        for pixels_per_inch, layout in SCREENS.items():
            with self.subTest(f"{pixels_per_inch} pixels per inch"):
                session, window = self.start_on_screen(pixels_per_inch)
                image = layout["Image1"]
                # Painted at the enlarged size: the white image area shows at its place.
                shot = session.wait_for_shot(
                    window, lambda shot: shot.width == ENLARGED_WINDOW[0] and
                    not mw.outline_faults(shot, image), "the enlarged window painted", "enlarged")
                self.assertEqual(shot.count(lambda colour: not is_white(colour), image), 0,
                                 "the image area is white")
                for name in ("Edit1", *(name for name, _, _ in mw.BUTTONS)):
                    self.assertEqual(mw.outline_faults(shot, layout[name]), [], name)
                for name, _, caption in mw.BUTTONS:
                    x, y, width, height = layout[name]
                    expected, _ = text_ink_size(caption, mw.WINDOW_FACE,
                                                layout["window font"], session.folder)
                    shown = ink_width(shot, (x + 3, y + 3, width - 6, height - 6))
                    self.assertLessEqual(abs(shown - expected), 3,
                                         f"{name}: caption {shown} pixels wide, {expected} "
                                         f"expected")
                self.assert_label(session, shot, layout)
                self.assert_pattern_box(session, window, layout)

    def assert_label(self, session, shot, layout):
        _, _, caption = mw.LABEL
        left, top = layout["Label1"]
        expected_width, expected_height = text_ink_size(caption, mw.WINDOW_FACE,
                                                        layout["label font"], session.folder)
        edit_left = layout["Edit1"][0]
        box = shot.bounding_box(is_dark, (left, top, edit_left - left, layout["Edit1"][3]))
        self.assertIsNotNone(box, "Label1: no text")
        self.assertLessEqual(box[0] - left, 2, f"Label1: text starts at {box}")
        self.assertLessEqual(abs(box[2] - box[0] + 1 - expected_width), 3,
                             f"Label1: ink {box}, {expected_width} pixels wide expected")
        self.assertLessEqual(abs(box[3] - box[1] + 1 - expected_height), 2,
                             f"Label1: ink {box}, {expected_height} pixels high expected")

    def assert_pattern_box(self, session, window, layout):
        """With the focus elsewhere, the box shows its whole start text in its own font: the
        ink is as wide as the text rendered at the scaled size and lies inside the border."""
        _, _, text = mw.EDIT
        inside = mw.inside_border(layout["Edit1"])
        expected, _ = text_ink_size(text, mw.EDIT_FACE, layout["edit font"], session.folder)
        session.key("Tab")
        # Qt hints the face at 19 pixels three pixels narrower than ImageMagick renders it. The
        # exact pixel size is the layer test's to check; here the whole text shows at about it.
        shot = session.wait_for_shot(
            window, lambda shot: abs(ink_width(shot, inside) - expected) <= 3,
            f"Edit1 showing {text!r} ({expected} pixels of ink)", "edit")
        box = shot.bounding_box(is_dark, inside)
        self.assertGreater(box[0], inside[0], f"the text touches the box's left border: {box}")
        self.assertLess(box[2], inside[0] + inside[2] - 1,
                        f"the text reaches the box's right border: {box}")

    def test_the_picture_is_drawn_and_saved_at_the_scaled_size(self):
        session, window = self.start_on_screen(120)
        image = SCREENS[120]["Image1"]
        session.type("あい")
        session.key("alt+a")
        session.key("alt+d")
        # The guide dots stand where the picture surface puts them, in the scaled image area.
        session.wait_for_shot(window, lambda shot: mw.has_guide_dots(shot.crop(*image)),
                              "the stereogram with its guide dots", "picture")
        target = os.path.join(session.folder, "scaled.bmp")
        mw.save_as(session, window, target)
        wait_until(lambda: os.path.exists(target) and os.path.getsize(target) > 54,
                   what=f"{target} written")
        with open(target, "rb") as file:
            header = file.read(26)
        width, height = struct.unpack_from("<ii", header, 18)
        self.assertEqual((width, abs(height)), image[2:])


class FailedStartTest(unittest.TestCase):
    def test_a_window_too_large_for_its_surfaces_is_reported_and_ends_with_one(self):
        # At 5000 pixels per inch the image controls grow beyond what a surface can hold, so
        # the window cannot be built: the failure box shows, and the exit code tells of it.
        session = self.enterContext(Session())
        resources = os.path.join(session.folder, "resources")
        with open(resources, "w") as file:
            file.write("Xft.dpi: 5000\n")
        session.run("xrdb", "-merge", "-nocpp", resources)
        session.start_program(wait_for=None)
        name = os.path.basename(program_path()).split(".")[0]
        title = name[:1] + name[1:].lower()
        box = session.wait_window(title)
        self.assertEqual(session.window_name(box), title)
        self.assertEqual(session.find_windows(MAIN_WINDOW_NAME), [])
        session.focus(box)
        session.key("Return")
        self.assertEqual(session.wait_exit(10), 1, session.program_output())


if __name__ == "__main__":
    main()
