"""The main window under a real X server: its place, caption and controls as shown, and the
keyboard driven with real key events."""

import unittest

import main_window as mw
from reference_text import text_ink_size
from screenshots import is_dark, is_white
from session import Session, main


class MainWindowTest(unittest.TestCase):
    """Every test with its own X server, folder and program."""

    def setUp(self):
        self.session = self.enterContext(Session())
        self.window = self.session.start_program()

    def shot(self, name):
        return self.session.screenshot(self.window, name)

    def assert_exits_with_zero(self):
        self.assertEqual(self.session.wait_exit(10), 0, self.session.program_output())


class AppearanceTest(MainWindowTest):
    def test_window_stands_at_its_place_with_its_caption(self):
        self.assertEqual(self.session.window_name(self.window), "ヌビレカ")
        self.assertEqual(self.session.window_geometry(self.window),
                         (*mw.WINDOW_POSITION, *mw.WINDOW_SIZE))

    def test_image_area_is_white_at_its_place_and_size(self):
        shot = self.shot("start")
        x, y, width, height = mw.IMAGE_AREA
        self.assertEqual(shot.count(lambda colour: not is_white(colour), mw.IMAGE_AREA), 0)
        # The window's face colour just outside, on every side.
        outside = [(x - 1, y, 1, height), (x + width, y, 1, height),
                   (x, y - 1, width, 1), (x, y + height, width, 1)]
        for rectangle in outside:
            self.assertEqual(shot.count(is_white, rectangle), 0, rectangle)

    def assert_occupies(self, shot, name, rectangle):
        """The control's frame lies exactly on the rectangle."""
        self.assertEqual(mw.outline_faults(shot, rectangle), [], name)

    def assert_caption(self, shot, name, area, caption, centred_in=None):
        """The caption's ink lies in the area and is as wide as the caption rendered in the
        window font by ImageMagick, so a wrong or missing character shows."""
        box = shot.bounding_box(is_dark, area)
        self.assertIsNotNone(box, f"{name}: no text")
        expected_width, _ = text_ink_size(caption, mw.WINDOW_FACE, 12, self.session.folder)
        width = box[2] - box[0] + 1
        self.assertLessEqual(abs(width - expected_width), 3,
                             f"{name}: ink {width} pixels wide, {caption!r} measures "
                             f"{expected_width}")
        if centred_in:
            x, _, control_width, _ = centred_in
            self.assertLessEqual(abs((box[0] + box[2]) / 2 - (x + (control_width - 1) / 2)), 2,
                                 f"{name}: caption not centred, ink at {box}")
        return box

    def test_buttons_show_their_captions_at_their_places(self):
        shot = self.shot("buttons")
        for name, rectangle, caption in mw.BUTTONS:
            with self.subTest(name):
                self.assert_occupies(shot, name, rectangle)
                x, y, width, height = rectangle
                inside = (x + 3, y + 3, width - 6, height - 6)
                self.assert_caption(shot, name, inside, caption, centred_in=rectangle)

    def test_label_shows_its_caption_at_its_place(self):
        shot = self.shot("label")
        name, (x, y, width, height), caption = mw.LABEL
        box = self.assert_caption(shot, name, (x, y, width, height), caption)
        self.assertLessEqual(box[0] - x, 2, f"label text starts at {box}")
        # Nothing of the label spills out of its place.
        self.assertIsNone(shot.bounding_box(is_dark, (x, y + height, width, 2)))

    def test_pattern_box_has_the_focus_with_its_text_selected(self):
        shot = self.shot("edit-focused")
        name, rectangle, text = mw.EDIT
        self.assert_occupies(shot, name, rectangle)
        selection = shot.bounding_box(mw.is_highlight, mw.EDIT_INSIDE)
        self.assertIsNotNone(selection, "no selection shown in Edit1")
        expected = mw.expected_edit_text_width(self.session, text)
        selected_width = selection[2] - selection[0] + 1
        self.assertGreaterEqual(selected_width, expected, f"selection {selection}")
        self.assertLessEqual(selected_width, expected + 6, f"selection {selection}")
        # With the focus elsewhere the same text shows in dark ink.
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, text)


class CommandLineTest(MainWindowTest):
    def test_arguments_are_ignored_even_those_meant_for_qt(self):
        # Qt would take these for itself: another platform, a mirrored layout, another title
        # and place. The program passes none of them on.
        self.session.stop_program()
        self.window = self.session.start_program(
            ["-platform", "offscreen", "-reverse", "-title", "Other", "-geometry",
             "200x100+500+500", "picture.bmp"])
        self.assertEqual(self.session.window_name(self.window), "ヌビレカ")
        self.assertEqual(self.session.window_geometry(self.window),
                         (*mw.WINDOW_POSITION, *mw.WINDOW_SIZE))
        shot = self.shot("arguments")
        name, rectangle, _ = mw.BUTTONS[3]
        AppearanceTest.assert_occupies(self, shot, name, rectangle)


class KeyboardTest(MainWindowTest):
    # Each row reaches Button4 (閉じる) or its access key in another way; the program must end
    # with exit code 0, and no other button may have been pressed on the way.
    CLOSING_KEYS = (
        ("Alt+C in the edit box", ["alt+c"]),
        ("Alt+Shift+C in the edit box", ["alt+shift+c"]),
        ("Tab x4, Space", ["Tab"] * 4 + ["space"]),
        ("Shift+Tab x2, Space", ["shift+Tab"] * 2 + ["space"]),
        ("Tab, Right x3, Return", ["Tab"] + ["Right"] * 3 + ["Return"]),
        ("Shift+Tab x3, Down, space", ["shift+Tab"] * 3 + ["Down", "space"]),
        ("Tab x5, Left, Return", ["Tab"] * 5 + ["Left", "Return"]),
        ("C alone on a focused button", ["Tab", "c"]),
    )

    def test_keys_that_close_the_window(self):
        for index, (name, keys) in enumerate(self.CLOSING_KEYS):
            with self.subTest(name):
                if index:
                    self.session.stop_program()
                    self.window = self.session.start_program()
                self.session.key(*keys)
                self.assert_exits_with_zero()

    def test_the_close_box_ends_the_program_without_a_question(self):
        self.session.ask_to_close(self.window)
        self.assert_exits_with_zero()

    def test_tab_from_the_last_button_returns_to_the_edit_box_selecting_its_text(self):
        # Typed after six Tabs, the text replaces the whole start text: Tab selected it.
        self.session.key(*["Tab"] * 6)
        self.session.type("AB")
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, "AB")

    def test_a_click_into_the_edit_box_selects_nothing(self):
        _, (x, y, width, height), _ = mw.EDIT
        self.session.type("AB")
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, "AB")
        # Clicked behind the text, then typed: the letter joins the text instead of
        # replacing a selection.
        self.session.click(self.window, x + width - 10, y + height // 2)
        self.session.type("C")
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, "ABC")

    def test_alt_d_in_the_edit_box_draws_and_leaves_the_focus_there(self):
        self.session.type("あい")
        self.session.key("alt+a")
        mw.wait_for_preview(self.session, self.window)
        self.session.key("alt+d")
        mw.wait_for_picture(self.session, self.window)
        # D alone is typed: the focus is still in Edit1.
        self.session.type("D")
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, "あいD")

    def test_letters_alone_press_the_buttons_while_a_button_has_the_focus(self):
        self.session.type("あい")
        self.session.key("Tab", "a")
        mw.wait_for_preview(self.session, self.window)
        self.session.key("d")
        mw.wait_for_picture(self.session, self.window)
        # Neither letter reached the edit box.
        mw.wait_for_edit_text(self.session, self.window, "あい")

    def test_enter_in_the_edit_box_and_escape_press_nothing(self):
        def picture():
            return mw.picture_of(self.shot("area"))
        self.session.type("あい")
        self.session.key("Return", "Escape")
        # Typed after them and shown: both keys have been handled.
        self.session.type("う")
        self.session.key("Tab", "Escape")
        mw.wait_for_edit_text(self.session, self.window, "あいう")
        self.assertEqual(picture().count(lambda colour: not is_white(colour)), 0,
                         "a button was pressed: the image area changed")
        # With an accepted pattern, Enter and Esc in the edit box and Esc on the draw button
        # still draw nothing.
        self.session.key("shift+Tab", "alt+a")
        preview = mw.wait_for_preview(self.session, self.window)
        self.session.key("Return", "Escape", "Tab", "Tab", "Escape", "shift+Tab", "shift+Tab")
        self.session.type("x")
        self.session.key("Tab")
        mw.wait_for_edit_text(self.session, self.window, "x")
        self.assertEqual(picture().rgb, mw.picture_of(preview).rgb,
                         "a button was pressed: the preview changed")
        self.assertTrue(self.session.is_running())


if __name__ == "__main__":
    main()
