"""The program on a Wayland desktop (weston, headless): natively through Qt's Wayland plugin,
where the desktop knows the window by its application id, the desktop entry's name; and as an X
client of Xwayland. weston's headless backend has no seat (no keyboard, no pointer), and not
even XTEST's input reaches an Xwayland window there (it cannot be given the focus, the pointer
does not move): what is checked is what the window shows and how it closes.

    test_wayland.py BUILD/nubireka   (NUBIREKA_E2E_SESSIONS: a folder outside /tmp)"""

import glob
import os
import re
import unittest

import main_window as mw
from session import main, wait_until
from wayland_session import WestonSession

HERE = os.path.dirname(os.path.abspath(__file__))
CAPTION = "ヌビレカ"


def desktop_entry_name():
    """The desktop entry's name without ".desktop", as the desktop matches windows by it."""
    entries = glob.glob(os.path.join(HERE, "..", "..", "packaging", "*.desktop"))
    if len(entries) != 1:
        raise AssertionError(f"not one desktop entry: {entries}")
    return os.path.basename(entries[0])[:-len(".desktop")]


class ToplevelLog:
    """What a WAYLAND_DEBUG=1 log says the client asked of its xdg toplevels: by toplevel, its
    surface, its titles and application ids, and whether a buffer was committed on the surface
    after its first configure was acknowledged."""

    # An object is "interface@id" in libwayland 1.21's log and "interface#id" in 1.23's.
    REQUEST = re.compile(r"-> (\w+)[@#](\d+)\.(\w+)\((.*)\)$")
    OBJECT = re.compile(r"(\w+)[@#](\d+)")

    def __init__(self, log):
        self.toplevels = {}
        surface_of_xdg = {}
        acknowledged, attached = set(), set()
        self.shown = set()
        for line in log.splitlines():
            found = self.REQUEST.search(line)
            if not found:
                continue
            interface, number, request, arguments = found.groups()
            objects = self.OBJECT.findall(arguments)
            if interface == "xdg_wm_base" and request == "get_xdg_surface":
                surface_of_xdg[objects[0][1]] = objects[1][1]
            elif interface == "xdg_surface" and request == "get_toplevel":
                self.toplevels[objects[0][1]] = {
                    "surface": surface_of_xdg.get(number), "titles": [], "app ids": []}
            elif interface == "xdg_surface" and request == "ack_configure":
                acknowledged.add(surface_of_xdg.get(number))
            elif interface == "xdg_toplevel" and number in self.toplevels:
                text = re.fullmatch(r'"(.*)"', arguments)
                if request == "set_title" and text:
                    self.toplevels[number]["titles"].append(text.group(1))
                elif request == "set_app_id" and text:
                    self.toplevels[number]["app ids"].append(text.group(1))
            elif interface == "wl_surface" and request == "attach" and any(
                    kind == "wl_buffer" for kind, _ in objects):
                attached.add(number)
            elif interface == "wl_surface" and request == "commit":
                if number in attached and number in acknowledged:
                    self.shown.add(number)

    def main_window(self):
        """The toplevel titled with the caption, once a frame of it is committed; else None."""
        for toplevel in self.toplevels.values():
            if CAPTION in toplevel["titles"] and toplevel["surface"] in self.shown:
                return toplevel
        return None


def white_run_rows(shot, length):
    """How many rows of the screenshot hold a run of exactly ``length`` white pixels."""
    rows = 0
    stride = shot.width * 3
    for y in range(shot.height):
        row = shot.rgb[y * stride:(y + 1) * stride]
        # Runs of 0xff bytes, cut to whole pixels.
        runs = ((-(-found.start() // 3), found.end() // 3)
                for found in re.finditer(rb"\xff+", row))
        rows += any(end - start == length for start, end in runs)
    return rows


class NativeWaylandTest(unittest.TestCase):
    def test_the_window_shows_with_its_caption_and_the_desktop_entrys_application_id(self):
        session = self.enterContext(WestonSession(debug=True))
        session.start_program(wait_for=None)
        toplevel = wait_until(lambda: ToplevelLog(session.protocol_log()).main_window(),
                              what="the main window's toplevel committed with its caption")
        self.assertEqual(toplevel["app ids"], [desktop_entry_name()], session.program_output())
        self.assertTrue(session.is_running(), session.program_output())
        # On the desktop: the blank pattern surface, a white area as large as the image
        # controls (737 x 457), is what the window shows.
        _, _, width, height = mw.IMAGE_AREA
        shot = wait_until(lambda: (lambda shot: shot if white_run_rows(shot, width) >= height
                                   else None)(session.screenshot_desktop()),
                          what="the window's blank image area on weston's output")
        self.assertEqual(white_run_rows(shot, width), height)


class XWaylandTest(unittest.TestCase):
    def test_the_window_maps_with_its_caption_paints_and_closes(self):
        session = self.enterContext(WestonSession(xwayland=True))
        session.start_program(wait_for=None)
        window = session.wait_window(CAPTION)
        self.assertEqual(session.window_name(window), CAPTION)
        # Docks group the window by its class, the program's name and the entry's
        # StartupWMClass, on Xwayland as on X.
        wm_class = session.run("xprop", "-id", str(window), "-notype", "WM_CLASS")
        self.assertIn('"nubireka"', wm_class)
        # Whatever frame weston's window manager declares (weston 14 counts its shadow), the
        # client area holds every control: no scroll bar hides part of the picture.
        x, y, width, height = mw.IMAGE_AREA
        def holds_the_controls():
            _, _, client_width, client_height = session.window_geometry(window)
            return client_width >= x + width and client_height >= y + height
        wait_until(holds_the_controls, what="a client area that holds the controls")
        # Without a seat no input reaches the window, not even XTEST's: it cannot get the
        # focus, so nothing can be typed or clicked. What it paints can be seen.
        shot = session.wait_for_shot(
            window, lambda shot: mw.picture_of(shot).count(lambda colour: colour != (255, 255, 255))
            == 0, "the blank image area painted", "painted")
        self.assertEqual(mw.outline_faults(shot, mw.EDIT[1]), [])
        session.ask_to_close(window)
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    main()
