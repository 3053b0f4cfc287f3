"""The main window under the X window managers of the desktops people run: openbox, GNOME's
mutter and KDE's kwin, which frame a window each at its own pace (kwin only after it first
activated it). Whenever the frame comes, it stands at the window's place and has the window's
outer size; a size the user gives the window afterwards stays."""

import re
import subprocess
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


def unread_frames(manager):
    """Why the frames of this manager cannot be read here, or None. mutter 44 and later (Debian
    13's) frame X11 windows through a client of their own (mutter-x11-frames), under which no
    frame extents of the program's window have been seen here: not yet read, so not judged."""
    if manager != "mutter":
        return None
    version = subprocess.run(["mutter", "--version"], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL, timeout=20).stdout
    found = re.search(r"mutter (\d+)", version)
    if found and int(found.group(1)) >= 44:
        return f"SKIPPED: {found.group(0)} frames X11 windows through a client of its own"
    return None


class WindowManagerTest(unittest.TestCase):
    def settled_frame(self, session, window, expected):
        """The frame once it is ``expected``, checked again after the settling time, so that a
        late frame that moves or resizes it afterwards shows."""
        wait_until(lambda: frame_geometry(session, window) == expected,
                   what=f"the frame at {expected}, last {frame_geometry(session, window)}")
        time.sleep(SETTLE_SECONDS)
        return frame_geometry(session, window)

    def each_manager(self, check):
        """Runs ``check(manager, session)`` under each manager in a subtest of its own, on a
        Session with that manager running; a manager whose frames are not read here is
        skipped and says why."""
        for manager in MANAGERS:
            with self.subTest(manager):
                unread = unread_frames(manager)
                if unread:
                    self.skipTest(unread)
                with Session() as session, WindowManager(session, manager):
                    check(manager, session)

    def test_the_frame_stands_at_the_windows_place_and_size(self):
        def check(manager, session):
            for start in range(STARTS):
                window = session.start_program()
                try:
                    frame = self.settled_frame(session, window, OUTER)
                except TimeoutError as error:
                    self.fail(f"{manager}, start {start + 1}: {error}")
                self.assertEqual(frame, OUTER, f"{manager}, start {start + 1}")
                session.stop_program()
        self.each_manager(check)

    def test_a_size_given_afterwards_stays(self):
        def check(manager, session):
            window = session.start_program()
            self.settled_frame(session, window, OUTER)
            # As a user's drag of the frame's edge ends: a new size for the client area.
            session.run("xdotool", "windowsize", "--sync", str(window), "640", "420")
            wait_until(lambda: session.window_geometry(window)[2:] == (640, 420),
                       what="the window manager to give the window the new size")
            time.sleep(SETTLE_SECONDS)
            self.assertEqual(session.window_geometry(window)[2:], (640, 420), manager)
        self.each_manager(check)

if __name__ == "__main__":
    main()
