"""A print server that vanishes in the middle of a job: a proxy of the test's own in front of the
tests' CUPS server (print_servers.py) passes everything on until the request that carries the
job's document, takes its start or all of it, holds it a few seconds and vanishes without an
answer, closing that connection or every connection and its port. For each moment and way: the
window paints while the server holds the job, one failure box tells that the job was given up
("選択したプリンタは有効ではありません"), the program goes on, nothing is left in its TMPDIR, and
Alt+C ends it."""

import os
import shutil
import time
import unittest

import main_window as mw
import print_servers
import print_system as ps
from accessibility_bus import AccessibilityBus
from print_servers import MisbehavingServer
from session import Session, main, wait_until
from window_paints import assert_paints_again

GIVEN_UP = "選択したプリンタは有効ではありません."
REPAINT_WITHIN = 4.0
# From the server's vanishing to the box: the job's end is read at once, not waited for.
BOX_WITHIN = 5.0
CLOSED_WITHIN = 1.0

# Name, behaviour, and whether the program was still writing the document when the server went.
VANISHINGS = (
    ("closes_during_the_document", "close-in-document", True),
    ("dies_during_the_document", "die-in-document", True),
    ("closes_before_the_final_answer", "close-before-answer", False),
    ("dies_before_the_final_answer", "die-before-answer", False),
)


def leftovers(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, folders, files in os.walk(folder) for name in folders + files)


class VanishingServerTest(unittest.TestCase):
    def check(self, behaviour, during_document):
        if "CUPS_SERVER" not in os.environ:
            self.skipTest("no print server of the tests' own (CTest gives one: CUPS_SERVER)")
        server = self.enterContext(MisbehavingServer(behaviour,
                                                     upstream=os.environ["CUPS_SERVER"]))
        session = self.enterContext(Session())
        bus = self.enterContext(AccessibilityBus(session))
        temporary = ps.short_folder("nubireka-tmpdir-")
        self.addCleanup(shutil.rmtree, temporary, ignore_errors=True)
        session.environment["TMPDIR"] = temporary
        session.environment["CUPS_SERVER"] = server.name
        window = session.start_program()
        shown = mw.draw(session, window, "AB12")
        session.focus(window)
        session.key("alt+p")
        session.focus(session.wait_window(ps.PRINT_DIALOG, 30))
        session.key("Return")

        server.wait_for("document started" if during_document else "document taken", 30)
        assert_paints_again(session, window, shown, REPAINT_WITHIN,
                            f"{behaviour}: the window while the server holds the job")
        vanished = server.wait_for("vanished", print_servers.VANISH_AFTER + 10)
        self.assertEqual(bool(server.happened("vanished with the document unfinished")),
                         during_document, f"{behaviour}: {server.events[-5:]}")

        try:
            wait_until(lambda: session.find_windows(ps.FAILURE_TITLE),
                       vanished + BOX_WITHIN - time.monotonic(), 0.1, "the failure box")
        except TimeoutError:
            self.fail(f"{behaviour}: no failure box within {BOX_WITHIN} s of the server's "
                      f"vanishing: {session.program_output()}")
        texts = wait_until(lambda: ps.failure_texts(bus), 10, 0.2,
                           "the failure box on the accessibility bus")
        self.assertEqual(len(texts), 1, f"{behaviour}: {texts}")
        self.assertIn(GIVEN_UP, texts[0], f"{behaviour}: the box says {texts[0]}")
        self.assertTrue(session.is_running(), session.program_output())
        assert_paints_again(session, window, shown, REPAINT_WITHIN,
                            f"{behaviour}: the window beside the failure box")
        self.assertEqual(leftovers(temporary), [], f"{behaviour}: left in TMPDIR")

        box = session.wait_window(ps.FAILURE_TITLE)
        session.focus(box)
        session.key("Return")
        wait_until(lambda: not session.find_windows(ps.FAILURE_TITLE),
                   what="the failure box to close")
        # One box: none follows the first.
        time.sleep(2)
        self.assertFalse(session.find_windows(ps.FAILURE_TITLE), f"{behaviour}: a second box")
        self.assertTrue(session.is_running(), session.program_output())

        session.focus(window)
        session.key("alt+c")
        try:
            code = session.wait_exit(CLOSED_WITHIN)
        except TimeoutError:
            self.fail(f"{behaviour}: Alt+C did not end the program within {CLOSED_WITHIN} s")
        self.assertEqual(code, 0, session.program_output())
        self.assertEqual(leftovers(temporary), [], f"{behaviour}: left in TMPDIR at the end")


def _add_cases():
    for name, behaviour, during_document in VANISHINGS:
        setattr(VanishingServerTest, f"test_a_server_that_{name}_gives_up_the_job_once",
                lambda self, b=behaviour, d=during_document: self.check(b, d))


_add_cases()

if __name__ == "__main__":
    main()
