"""Printing when the print server misbehaves in ways short of silence: servers of the test's own
on 127.0.0.1 (print_servers.py), most of them proxies in front of the tests' CUPS server. For
each, from Alt+P on: the window paints again when uncovered at 4 s and at 12 s, the print dialog
or one failure box comes within 15 s, a failure box tells the enumeration's failure (the
system's error code and description), and Alt+C ends the program within a second, while the
program waits as after it."""

import os
import time
import unittest

import main_window as mw
import print_system as ps
from accessibility_bus import AccessibilityBus
from print_servers import MisbehavingServer
from session import Session, main, wait_until
from window_paints import assert_paints_again

OUTCOME_WITHIN = 15.0  # seconds from Alt+P to the dialog or the failure box
REPAINT_AT = (4.0, 12.0)  # seconds after Alt+P at which the window is uncovered
# A held window stays unpainted for as long as the print system holds it, many seconds; the
# allowance covers the screenshots' own time on a loaded machine (a run of CI beside others).
REPAINT_WITHIN = 4.0
CLOSED_WITHIN = 1.0
CLOSE_AT = 3.0  # seconds after Alt+P at which Alt+C is pressed in the closing tests

# Server, and whether Qt's dialog may come at all: a server that answers the printer's question
# might let a dialog come; one that answers nothing usable must give the failure box.
SERVERS = (
    ("no_ppd", "no-ppd", True),
    ("slow", "slow", True),
    ("silent_after_first", "silent-after-first", False),
    ("redirect", "redirect", False),
    ("trickle", "trickle", False),
    ("error", "error", False),
)


class MisbehavingServerTest(unittest.TestCase):
    def start(self, behaviour):
        if "CUPS_SERVER" not in os.environ:
            self.skipTest("no print server of the tests' own (CTest gives one: CUPS_SERVER)")
        self.server = self.enterContext(
            MisbehavingServer(behaviour, upstream=os.environ["CUPS_SERVER"]))
        self.session = self.enterContext(Session())
        self.bus = self.enterContext(AccessibilityBus(self.session))
        self.session.environment["CUPS_SERVER"] = self.server.name
        self.window = self.session.start_program()
        self.shown = mw.draw(self.session, self.window, "AB12")
        self.session.focus(self.window)
        self.session.key("alt+p")
        return time.monotonic()

    def outcome(self):
        """"dialog", "box" or None: what the program shows of the print now."""
        if self.session.find_windows(ps.PRINT_DIALOG):
            return "dialog"
        if self.session.find_windows(ps.FAILURE_TITLE):
            return "box"
        return None

    def assert_repaints(self, when):
        """Covers part of the picture and uncovers it: the window must paint it again
        (window_paints.py)."""
        covered = time.monotonic()
        try:
            assert_paints_again(self.session, self.window, self.shown, REPAINT_WITHIN,
                                f"the picture at {when:.0f} s")
        except AssertionError:
            self.fail(f"{self.server.behaviour}: the window did not paint again within "
                      f"{REPAINT_WITHIN} s of being uncovered (covered {covered - self.pressed:.1f}"
                      " s after Alt+P)")

    def assert_closes(self):
        self.session.focus(self.window)
        self.session.key("alt+c")
        pressed = time.monotonic()
        try:
            code = self.session.wait_exit(CLOSED_WITHIN)
        except TimeoutError:
            self.fail(f"{self.server.behaviour}: Alt+C did not end the program within "
                      f"{CLOSED_WITHIN} s")
        self.assertEqual(code, 0, self.session.program_output())
        self.assertLess(time.monotonic() - pressed, CLOSED_WITHIN + 0.5)

    def close_failure_box(self):
        box = self.session.wait_window(ps.FAILURE_TITLE)
        self.session.focus(box)
        self.session.key("Return")
        wait_until(lambda: not self.session.find_windows(ps.FAILURE_TITLE),
                   what="the failure box to close")

    def check_waiting(self, behaviour, dialog_allowed):
        self.pressed = self.start(behaviour)
        for when in REPAINT_AT:
            delay = self.pressed + when - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            self.assert_repaints(when)
        try:
            outcome = wait_until(self.outcome, self.pressed + OUTCOME_WITHIN - time.monotonic(),
                                 0.1, "the print dialog or a failure box")
        except TimeoutError:
            self.fail(f"{behaviour}: neither the print dialog nor a failure box within "
                      f"{OUTCOME_WITHIN} s of Alt+P")
        if outcome == "dialog":
            self.assertTrue(dialog_allowed,
                            f"{behaviour}: a print dialog, though the server told nothing usable")
            self.session.focus(self.session.wait_window(ps.PRINT_DIALOG))
            self.session.key("Escape")
            wait_until(lambda: not self.session.find_windows(ps.PRINT_DIALOG),
                       what="the print dialog to close")
        else:
            texts = wait_until(lambda: ps.failure_texts(self.bus), 10, 0.2,
                               "the failure box on the accessibility bus")
            self.assertEqual(len(texts), 1, f"{behaviour}: {texts}")
            self.assertTrue(any(ps.ENUMERATION_FAILURE.match(text) for text in texts[0]),
                            f"{behaviour}: the box says {texts[0]}, not the enumeration's "
                            "failure with the error's code and description")
            self.close_failure_box()
            # One box: none follows the first.
            time.sleep(2)
            self.assertFalse(self.session.find_windows(ps.FAILURE_TITLE),
                             f"{behaviour}: a second failure box")
        self.assertTrue(self.session.is_running())
        self.assert_closes()

    def check_closing(self, behaviour):
        self.pressed = self.start(behaviour)
        time.sleep(max(0.0, self.pressed + CLOSE_AT - time.monotonic()))
        if self.outcome() == "box":
            self.close_failure_box()
        elif self.outcome() == "dialog":
            self.session.focus(self.window)
        self.assert_closes()


def _add_cases():
    for name, behaviour, dialog_allowed in SERVERS:
        setattr(MisbehavingServerTest, f"test_{name}_window_paints_and_the_outcome_is_told",
                lambda self, b=behaviour, d=dialog_allowed: self.check_waiting(b, d))
        setattr(MisbehavingServerTest, f"test_{name}_alt_c_closes_while_the_program_waits",
                lambda self, b=behaviour: self.check_closing(b))


_add_cases()

if __name__ == "__main__":
    main()
