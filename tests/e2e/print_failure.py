"""How a print that fails ends for the user, as the print tests check it: one failure box whose
text is the expected one, the window painting beside it and nothing left in the program's
TMPDIR; once the box is closed no second box comes, the program still runs, and Alt+C ends it
within a second, leaving nothing either.

    texts = assert_told_once(self, session, bus, window, shown, temporary,
                             time.monotonic() + 5, lambda lines: GIVEN_UP in lines, "close")
"""

import os
import time

import print_system as ps
from session import wait_until
from window_paints import assert_paints_again

REPAINT_WITHIN = 4.0
CLOSED_WITHIN = 1.0
# After the box is closed, the time in which a second box would have come.
SECOND_BOX_WITHIN = 2.0


def leftovers(folder):
    """What the folder holds, as paths relative to it."""
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, folders, files in os.walk(folder) for name in folders + files)


def assert_told_once(test, session, bus, window, shown, temporary, deadline, accepted, what):
    """Checks the failure's ending, from a box due by ``deadline`` (time.monotonic()) whose
    lines (as the accessibility bus reads them) ``accepted`` takes; returns those lines."""
    try:
        wait_until(lambda: session.find_windows(ps.FAILURE_TITLE),
                   max(deadline - time.monotonic(), 0.1), 0.1, "the failure box")
    except TimeoutError:
        test.fail(f"{what}: no failure box in time: {session.program_output()}")
    texts = wait_until(lambda: ps.failure_texts(bus), 10, 0.2,
                       "the failure box on the accessibility bus")
    test.assertEqual(len(texts), 1, f"{what}: {texts}")
    test.assertTrue(accepted(texts[0]), f"{what}: the box says {texts[0]}")
    test.assertTrue(session.is_running(), session.program_output())
    assert_paints_again(session, window, shown, REPAINT_WITHIN,
                        f"{what}: the window beside the failure box")
    test.assertEqual(leftovers(temporary), [], f"{what}: left in TMPDIR")

    session.focus(session.wait_window(ps.FAILURE_TITLE))
    session.key("Return")
    wait_until(lambda: not session.find_windows(ps.FAILURE_TITLE),
               what="the failure box to close")
    time.sleep(SECOND_BOX_WITHIN)
    test.assertFalse(session.find_windows(ps.FAILURE_TITLE), f"{what}: a second box")
    test.assertTrue(session.is_running(), session.program_output())

    session.focus(window)
    session.key("alt+c")
    try:
        code = session.wait_exit(CLOSED_WITHIN)
    except TimeoutError:
        test.fail(f"{what}: Alt+C did not end the program within {CLOSED_WITHIN} s")
    test.assertEqual(code, 0, session.program_output())
    test.assertEqual(leftovers(temporary), [], f"{what}: left in TMPDIR at the end")
    return texts[0]
