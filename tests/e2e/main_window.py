"""The main window as the e2e tests see it: where its controls stand and how to tell from a
screenshot what it shows. Coordinates are those of the client area, which is the X window
itself (no window manager runs)."""

import json
import os

from reference_text import text_ink_size
from screenshots import is_black, is_dark
from session import wait_until

# The tests' one layout data file: the window and its controls on 96, 120 and 144 ppi.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layout.json"),
          encoding="utf-8") as _file:
    _LAYOUT = json.load(_file)


def screen_layout(pixels_per_inch):
    """The expected fonts ("window font", "label font", "edit font") and controls (by name:
    (x, y, width, height); Label1 only (x, y), as it sizes itself) on a screen of
    ``pixels_per_inch``."""
    screen = _LAYOUT["screens"][str(pixels_per_inch)]
    controls = {name: tuple(place) for name, place in screen["controls"].items()}
    return {**{key: value for key, value in screen.items() if key != "controls"}, **controls}


SCREENS = tuple(int(pixels_per_inch) for pixels_per_inch in _LAYOUT["screens"])
WINDOW_POSITION = tuple(_LAYOUT["window"]["position"])
WINDOW_SIZE = tuple(_LAYOUT["window"]["outer size"])
_DESIGNED = screen_layout(96)
IMAGE_AREA = _DESIGNED["Image1"]  # Image1 and Image2: x, y, width, height
PATTERN_ORIGIN = (130, 100)  # where the pattern check draws its text on the pattern surface
GUIDE_DOT_BOXES = ((300, 400), (400, 400))  # top-left corners of the 10 x 10 guide-dot boxes

# Control, (x, y, width, height), caption as shown (the "&" only underlines the next letter).
BUTTONS = tuple((name, _DESIGNED[name], caption) for name, caption in (
    ("Button1", "ﾊﾟﾀｰﾝ文字確認 (A)"),
    ("Button2", "描　画 (D)"),
    ("Button3", "印　刷 (P)"),
    ("Button4", "閉じる (C)"),
    ("Button5", "名前を付けて保存(S)"),
))
# Label1 sizes itself to its text; its height is the window font's.
LABEL = ("Label1", (*_DESIGNED["Label1"], 92, _DESIGNED["label font"]), "ﾊﾟﾀｰﾝ文字編集窓")
EDIT = ("Edit1", _DESIGNED["Edit1"], "ﾊﾟﾀｰﾝ入力")
WINDOW_FACE = "IPAPGothic"  # stands in for "ＭＳ Ｐゴシック"
EDIT_FACE = "IPAGothic"  # stands in for "ＭＳ ゴシック"
EDIT_FONT = _DESIGNED["edit font"]


def inside_border(rectangle, border=2):
    """A control's rectangle without its border."""
    x, y, width, height = rectangle
    return x + border, y + border, width - 2 * border, height - 2 * border


EDIT_INSIDE = inside_border(EDIT[1])  # Edit1 within its sunken border
SAVE_DIALOG = "名前を付けて保存"  # Qt's own title for a save dialog, in its Japanese translation


def picture_point(x, y):
    """A point of the picture (or pattern) surface in client coordinates."""
    return IMAGE_AREA[0] + x, IMAGE_AREA[1] + y


def picture_of(shot):
    """The image area of a window screenshot, pixel (0, 0) being the surface's (0, 0)."""
    return shot.crop(*IMAGE_AREA)


def is_highlight(colour):
    """The selection's background: a clearly blue colour."""
    red, _, blue = colour
    return blue - red > 60


def edit_text_width(shot):
    """Width of the dark text in Edit1 (with the focus elsewhere, so no cursor blinks)."""
    box = shot.bounding_box(is_dark, EDIT_INSIDE)
    return 0 if box is None else box[2] - box[0] + 1


def expected_edit_text_width(session, text):
    return text_ink_size(text, EDIT_FACE, EDIT_FONT, session.folder)[0]


def wait_for_edit_text(session, window, text, tolerance=2):
    """Waits until Edit1 (not focused) shows ``text``, judged by its ink width; returns the
    screenshot. Since the program handles events in order, this also tells that every key
    sent before was handled."""
    expected = expected_edit_text_width(session, text)
    return session.wait_for_shot(
        window, lambda shot: abs(edit_text_width(shot) - expected) <= tolerance,
        f"Edit1 showing {text!r} ({expected} pixels of ink)", "edit")


def has_guide_dots(picture):
    """Both guide dots' black middles (6 x 6 of each 10 x 10 disc) are there."""
    return all(is_black(picture.pixel(left + dx, top + dy))
               for left, top in GUIDE_DOT_BOXES for dx in range(2, 8) for dy in range(2, 8))


def wait_for_preview(session, window, least_black=1000):
    """Waits until the image area shows at least ``least_black`` black pixels (the pattern
    preview); returns the screenshot."""
    return session.wait_for_shot(
        window, lambda shot: picture_of(shot).count(is_black) >= least_black,
        "the pattern preview", "preview")


def wait_for_picture(session, window):
    """Waits until the image area shows the finished picture with its guide dots, which the
    window shows only once the drawing run has ended; returns the screenshot."""
    return session.wait_for_shot(window, lambda shot: has_guide_dots(picture_of(shot)),
                                 "the stereogram with its guide dots", "picture")


def outline_faults(shot, rectangle):
    """Where a control's outline does not lie exactly on the rectangle (x, y, width, height):
    the middle of each edge must differ from the window's face, the pixel just outside it must
    not. An empty list when it does."""
    x, y, width, height = rectangle
    face = shot.pixel(5, 5)
    middle_x, middle_y = x + width // 2, y + height // 2
    edges = [((x, middle_y), (x - 1, middle_y)),
             ((x + width - 1, middle_y), (x + width, middle_y)),
             ((middle_x, y), (middle_x, y - 1)),
             ((middle_x, y + height - 1), (middle_x, y + height))]
    faults = [f"edge at {edge}" for edge, _ in edges if shot.pixel(*edge) == face]
    faults += [f"outside at {outside}" for _, outside in edges if shot.pixel(*outside) != face]
    return faults


def draw(session, window, pattern):
    """Types the pattern, checks it (Alt+A) and draws it (Alt+D); returns the screenshot of the
    finished picture, taken before any dialog covers part of it."""
    session.type(pattern)
    session.key("alt+a")
    wait_for_preview(session, window)
    session.key("alt+d")
    return wait_for_picture(session, window)


def save_as(session, window, path):
    """Saves through the save dialog (Alt+S), the whole path typed over the proposed name."""
    session.focus(window)
    session.key("alt+s")
    session.focus(session.wait_window(SAVE_DIALOG))
    session.key("ctrl+a")
    session.type(path)
    session.key("Return")
    wait_until(lambda: not session.find_windows(SAVE_DIALOG), what="the save dialog to close")
