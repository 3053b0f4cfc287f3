"""The program's start with each kind of session bus a user may have: one that never answers
(hung, or stopped in a debugger), one that lets the program in and then never answers its first
call, none where the address points, none named at all, and one that works. The window comes every time; only a
silent bus costs the accessibility bridge, said once on standard error."""

import os
import time
import unittest

from accessibility_bus import AccessibilityBus
from session import MAIN_WINDOW_NAME, Session, main
from silent_bus import SilentBus

# The bound a user waits for the window at most, whatever the bus does.
WINDOW_WITHIN_SECONDS = 5.0
SILENT_BUS_LINE = "セッションバスが応答しないため"


def with_accessibility(environment, address):
    """The program's environment with the bus and Qt's accessibility on, as a screen reader's
    user has it: the bridge then joins the bus as early as it can."""
    environment.update(DBUS_SESSION_BUS_ADDRESS=address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    for key in ("QT_ACCESSIBILITY", "NO_AT_BRIDGE"):
        environment.pop(key, None)


class SessionBusTest(unittest.TestCase):
    def setUp(self):
        self.session = self.enterContext(Session())

    def start_within_bound(self):
        """Starts the program; the window must map within the bound. Returns the window."""
        started = time.monotonic()
        self.session.start_program(wait_for=None)
        window = self.session.wait_window(MAIN_WINDOW_NAME, WINDOW_WITHIN_SECONDS)
        self.assertLess(time.monotonic() - started, WINDOW_WITHIN_SECONDS)
        return window

    def close_and_read_output(self, window):
        """Closes the window with its access key; returns what the program wrote."""
        self.session.focus(window)
        self.session.key("alt+c")
        self.assertEqual(self.session.wait_exit(10), 0, self.session.program_output())
        return self.session.program_output()

    def test_a_silent_bus_costs_only_the_bridge(self):
        for name, answers_login in (("silent from the start", False),
                                    ("silent after the login", True)):
            with self.subTest(name), SilentBus(answers_login) as bus:
                self.session.stop_program()
                log = os.path.join(self.session.folder, "program.log")
                if os.path.exists(log):
                    os.remove(log)
                with_accessibility(self.session.environment, bus.address)
                window = self.start_within_bound()
                output = self.close_and_read_output(window)
                self.assertGreaterEqual(bus.connections, 1, "the program never asked the bus")
                lines = [line for line in output.splitlines() if SILENT_BUS_LINE in line]
                self.assertEqual(len(lines), 1, output)
                self.assertTrue(lines[0].startswith("nubireka: "), lines[0])

    def test_no_bus_where_the_address_points(self):
        with_accessibility(self.session.environment,
                           "unix:path=" + os.path.join(self.session.folder, "no-bus"))
        output = self.close_and_read_output(self.start_within_bound())
        self.assertNotIn(SILENT_BUS_LINE, output)

    def test_no_bus_named_at_all(self):
        # Neither the variable nor a user bus in the runtime folder: nothing is autolaunched,
        # and the program ends cleanly (a sanitizer build's leak check included).
        with_accessibility(self.session.environment, "")
        del self.session.environment["DBUS_SESSION_BUS_ADDRESS"]
        output = self.close_and_read_output(self.start_within_bound())
        self.assertNotIn(SILENT_BUS_LINE, output)

    def test_a_bus_that_works_keeps_the_bridge(self):
        bus = self.enterContext(AccessibilityBus(self.session))
        window = self.start_within_bound()
        # The window is on the accessibility bus, as a screen reader finds it.
        tree = bus.wait_tree("nubireka", lambda tree: any(
            child["role"] == "frame" and child["name"] == MAIN_WINDOW_NAME
            for child in tree["children"]), "the window on the accessibility bus")
        self.assertIsNotNone(tree)
        output = self.close_and_read_output(window)
        self.assertNotIn(SILENT_BUS_LINE, output)


if __name__ == "__main__":
    main()
