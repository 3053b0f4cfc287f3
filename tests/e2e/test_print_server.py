"""Printing from the user's side when the print server misbehaves: one that takes the
connection and never answers (a listening socket of the test's own on 127.0.0.1 that never
accepts), and none at all (CUPS_SERVER naming a socket where nothing listens). The window is
never held meanwhile, and the failure is told in one box."""

import os
import socket
import subprocess
import time
import unittest

import main_window as mw
from session import Session, main, wait_until

FAILURE_TITLE = "nubireka"  # the application title, caption of the failure box
GIVEN_UP_WITHIN = 15.0  # seconds from the press of the print button
# A window over the image area, to uncover again while the program waits.
COVER_GEOMETRY = "300x200+200+200"


class SilentServer:
    """Listens on a free port of 127.0.0.1 and never accepts: connections complete, requests
    are taken into the system's buffer, and no answer ever comes."""

    def __enter__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.name = "127.0.0.1:%d" % self.socket.getsockname()[1]
        return self

    def __exit__(self, *_):
        self.socket.close()
        return False


class PrintServerTest(unittest.TestCase):
    def start(self, server_name):
        self.session = self.enterContext(Session())
        self.session.environment["CUPS_SERVER"] = server_name
        self.window = self.session.start_program()
        return mw.draw(self.session, self.window, "AB12")

    def press_print(self):
        self.session.focus(self.window)
        self.session.key("alt+p")
        return time.monotonic()

    def close_failure_box(self):
        box = self.session.wait_window(FAILURE_TITLE)
        self.session.focus(box)
        self.session.key("Return")
        wait_until(lambda: not self.session.find_windows(FAILURE_TITLE),
                   what="the failure box to close")

    def cover_and_uncover(self, shown):
        """Maps a window over the image area and removes it; the area must show the picture
        again, which only a window that paints can do."""
        cover = subprocess.Popen(
            ["xmessage", "-geometry", COVER_GEOMETRY, "-center", "cover"],
            env=self.session.environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.session.wait_window("xmessage")
            self.session.wait_for_shot(
                self.window, lambda shot: mw.picture_of(shot).rgb != mw.picture_of(shown).rgb,
                "the cover over the picture", "covered", 5)
        finally:
            cover.kill()
            cover.wait()
        self.session.wait_for_shot(
            self.window, lambda shot: mw.picture_of(shot).rgb == mw.picture_of(shown).rgb,
            "the picture painted again", "uncovered", 3)

    def test_a_silent_server_leaves_the_window_painting_and_closing_ends_at_once(self):
        with SilentServer() as server:
            shown = self.start(server.name)
            self.press_print()
            self.cover_and_uncover(shown)
            self.session.key("alt+c")
            self.assertEqual(self.session.wait_exit(3), 0)

    def test_a_silent_server_is_given_up_in_one_box_and_the_program_goes_on(self):
        with SilentServer() as server:
            self.start(server.name)
            pressed = self.press_print()
            self.session.wait_window(FAILURE_TITLE, GIVEN_UP_WITHIN)
            self.assertLess(time.monotonic() - pressed, GIVEN_UP_WITHIN)
            self.close_failure_box()
            self.assertTrue(self.session.is_running())
            self.session.focus(self.window)
            self.session.key("alt+c")
            self.assertEqual(self.session.wait_exit(), 0)

    def test_no_server_is_told_in_one_box_and_the_program_goes_on(self):
        self.start(os.path.join(os.path.dirname(os.environ.get("NUBIREKA_E2E_SESSIONS", "/")),
                                "no-print-server.sock"))
        self.press_print()
        self.close_failure_box()
        self.assertFalse(self.session.find_windows(FAILURE_TITLE), "a second box")
        self.assertTrue(self.session.is_running())
        self.session.focus(self.window)
        self.session.key("alt+c")
        self.assertEqual(self.session.wait_exit(), 0)


if __name__ == "__main__":
    main()
