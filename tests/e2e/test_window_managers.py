"""The main window under the X window managers of the desktops people run: openbox, GNOME's
mutter and KDE's kwin, which frame a window each at its own pace (kwin only after it first
activated it). Whenever the frame comes, it stands at the window's place and has the window's
outer size; a size the user gives the window afterwards stays."""

import time
import unittest

import main_window as mw
from session import Session, main, wait_until
from window_manager import WindowManager, frame_geometry

MANAGERS = ("openbox", "mutter", "kwin")
STARTS = 3
OUTER = (*mw.WINDOW_POSITION, *mw.WINDOW_SIZE)
# Long enough for a window manager's late frame and the program's answer to it to arrive.
SETTLE_SECONDS = 1.5


class WindowManagerTest(unittest.TestCase):
    def settled_frame(self, session, window, expected):
        """The frame once it is ``expected``, checked again after the settling time, so that a
        late frame that moves or resizes it afterwards shows."""
        wait_until(lambda: frame_geometry(session, window) == expected,
                   what=f"the frame at {expected}, last {frame_geometry(session, window)}")
        time.sleep(SETTLE_SECONDS)
        return frame_geometry(session, window)

    def test_the_frame_stands_at_the_windows_place_and_size(self):
        for manager in MANAGERS:
            with self.subTest(manager), Session() as session, WindowManager(session, manager):
                for start in range(STARTS):
                    window = session.start_program()
                    try:
                        frame = self.settled_frame(session, window, OUTER)
                    except TimeoutError as error:
                        self.fail(f"{manager}, start {start + 1}: {error}")
                    self.assertEqual(frame, OUTER, f"{manager}, start {start + 1}")
                    session.stop_program()

    def test_a_size_given_afterwards_stays(self):
        for manager in MANAGERS:
            with self.subTest(manager), Session() as session, WindowManager(session, manager):
                window = session.start_program()
                self.settled_frame(session, window, OUTER)
                # As a user's drag of the frame's edge ends: a new size for the client area.
                session.run("xdotool", "windowsize", "--sync", str(window), "640", "420")
                wait_until(lambda: session.window_geometry(window)[2:] == (640, 420),
                           what="the window manager to give the window the new size")
                time.sleep(SETTLE_SECONDS)
                self.assertEqual(session.window_geometry(window)[2:], (640, 420), manager)


if __name__ == "__main__":
    main()
