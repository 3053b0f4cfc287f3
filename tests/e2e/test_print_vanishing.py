"""A print server that vanishes in the middle of a job: a proxy of the test's own in front of the
tests' CUPS server (print_servers.py) passes everything on until the request that carries the
job's document, takes its start or all of it, holds it a few seconds and vanishes without an
answer, closing that connection or every connection and its port. For each moment and way: the
window paints while the server holds the job, one failure box tells that the job was given up
("選択したプリンタは有効ではありません"), the program goes on, nothing is left in its TMPDIR, and
Alt+C ends it."""

import os
import shutil
import unittest

import main_window as mw
import print_servers
import print_system as ps
from accessibility_bus import AccessibilityBus
from print_failure import REPAINT_WITHIN, assert_told_once
from print_servers import MisbehavingServer
from session import Session, main
from window_paints import assert_paints_again

GIVEN_UP = "選択したプリンタは有効ではありません."
# From the server's vanishing to the box: the job's end is read at once, not waited for.
BOX_WITHIN = 5.0

# Name, behaviour, and whether the program was still writing the document when the server went.
VANISHINGS = (
    ("closes_during_the_document", "close-in-document", True),
    ("dies_during_the_document", "die-in-document", True),
    ("closes_before_the_final_answer", "close-before-answer", False),
    ("dies_before_the_final_answer", "die-before-answer", False),
)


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

        assert_told_once(self, session, bus, window, shown, temporary, vanished + BOX_WITHIN,
                         lambda lines: GIVEN_UP in lines, behaviour)


def _add_cases():
    for name, behaviour, during_document in VANISHINGS:
        setattr(VanishingServerTest, f"test_a_server_that_{name}_gives_up_the_job_once",
                lambda self, b=behaviour, d=during_document: self.check(b, d))


_add_cases()

if __name__ == "__main__":
    main()
