"""The print dialog as the user meets it, on the tests' CUPS server: Enter confirms it and
prints under every theme Qt picks for a desktop (XDG_CURRENT_DESKTOP unset, GNOME, KDE, XFCE);
read as a screen reader reads it (AT-SPI) with its options open, only "all pages" can be chosen
of the print range, and no control is labelled in Latin letters alone but the printer's own
names (its queues, its model, its options as its driver names them)."""

import os
import re
import unittest

import main_window as mw
import print_system as ps
from accessibility_bus import AccessibilityBus
from at_spi_roles import PUSH_BUTTON
from session import Session, main, wait_until

DEFAULT_QUEUE = "nubireka-pdf"  # the default queue of the tests' CUPS server
DESKTOPS = (None, "GNOME", "KDE", "XFCE")
OPTIONS_KEY = "alt+o"  # オプション(O) >>
PRINT_RANGE = "印刷範囲"  # the group of the print range's choices
PROPERTIES_KEY = "alt+r"  # プロパティ(R)
PROPERTIES_WINDOW = re.compile(r".*プロパティ.*")
# A label of Latin letters alone: ASCII only, with a word of two letters or more (so that
# "1 (2x2)" is none).
LATIN_ALONE = re.compile(r"[ -~]*[A-Za-z]{2}[ -~]*")
# Words a Japanese desktop itself writes in Latin letters; "General", the group libcups gives
# a driver's options that its PPD puts in none.
JAPANESE_UI_WORDS = {"OK", "General"}
ROLES_WITH_LABELS = {PUSH_BUTTON, "radio button", "check box", "label", "page tab",
                     "combo box", "list item", "menu item", "table cell", "tree item",
                     "panel", "toggle button", "spin button", "text", "table column header",
                     "column header"}


def printer_names(socket):
    """What the server and the printers' drivers name: queues, devices, models, and every
    word of the queues' PPDs (options, choices, their texts)."""
    names = set()
    for line in ps.tool("lpstat", "-h", socket, "-v", "-p", "-d", "-l").splitlines():
        names.update(part.strip() for part in re.split(r"[:\s]\s*", line) if part.strip())
        names.add(line.strip())
    for queue in ps.tool("lpstat", "-h", socket, "-e").split():
        names.add(queue)
        for line in ps.printer_description(socket, queue).splitlines():
            for text in re.findall(r'"([^"]*)"', line):
                names.add(text.strip("()"))
            match = re.match(r"\*(\w+)(?: ([^/:]+))?(?:/([^:]+))?:", line)
            if match:
                names.update(group.strip() for group in match.groups() if group)
    return names


class PrintDialogTest(unittest.TestCase):
    def setUp(self):
        if "CUPS_SERVER" not in os.environ:
            self.skipTest("no print server of the tests' own (CTest gives one: CUPS_SERVER)")
        self.socket = os.environ["CUPS_SERVER"]
        self.session = self.enterContext(Session())

    def start(self):
        self.window = self.session.start_program()
        self.shown = mw.draw(self.session, self.window, "AB12")

    def open_dialog(self):
        self.session.focus(self.window)
        self.session.key("alt+p")
        dialog = self.session.wait_window(ps.PRINT_DIALOG, 30)
        self.session.focus(dialog)
        return dialog

    def test_enter_prints_under_every_desktop_theme(self):
        for desktop in DESKTOPS:
            with self.subTest(XDG_CURRENT_DESKTOP=desktop):
                if desktop is None:
                    self.session.environment.pop("XDG_CURRENT_DESKTOP", None)
                else:
                    self.session.environment["XDG_CURRENT_DESKTOP"] = desktop
                jobs_before = len(ps.queue_jobs(self.socket, DEFAULT_QUEUE))
                self.start()
                self.open_dialog()
                self.session.key("Return")
                try:
                    wait_until(lambda: not self.session.find_windows(ps.PRINT_DIALOG), 10,
                               what="the print dialog to close on Enter")
                    ps.wait_for_new_job(self.socket, DEFAULT_QUEUE,
                                        os.path.join(os.path.dirname(self.socket), "pdf"),
                                        jobs_before, 60)
                finally:
                    self.session.stop_program()

    def read_dialog(self, bus, accept, what):
        def found():
            dialog = ps.window_named(bus, "dialog", ps.PRINT_DIALOG)
            return dialog if dialog is not None and accept(dialog) else None
        return wait_until(found, 20, 0.3, what)

    def open_options(self, bus):
        self.start()
        dialog = self.open_dialog()
        self.session.key(OPTIONS_KEY)
        return dialog, self.read_dialog(
            bus, lambda dialog: any(node["role"] == "radio button" and "showing" in node["states"]
                                    for node in ps.nodes(dialog)),
            "the print dialog's options on the accessibility bus")

    def test_only_all_pages_can_be_chosen(self):
        bus = self.enterContext(AccessibilityBus(self.session))
        _, dialog = self.open_options(bus)
        ranges = [node for node in ps.nodes(dialog)
                  if node["role"] in ("panel", "grouping", "filler")
                  and node["name"] == PRINT_RANGE]
        self.assertEqual(len(ranges), 1, f"the group {PRINT_RANGE}")
        # Those the dialog shows: a choice it hides cannot be taken.
        choices = [node for node in ps.nodes(ranges[0])
                   if node["role"] == "radio button" and "showing" in node["states"]]
        enabled = [node["name"] for node in choices if "enabled" in node["states"]]
        chosen = [node["name"] for node in choices if "checked" in node["states"]]
        self.assertEqual(len(enabled), 1, f"enabled print range choices: {enabled} of "
                         f"{[node['name'] for node in choices]}")
        self.assertEqual(chosen, enabled, "the one enabled choice is the chosen one")
        fields = [node["name"] for node in ps.nodes(ranges[0])
                  if node["role"] in ("text", "spin button", "entry")
                  and "editable" in node["states"] and "enabled" in node["states"]]
        self.assertEqual(fields, [], "fields for page numbers that take input")

    def test_no_control_is_labelled_in_latin_letters_alone(self):
        bus = self.enterContext(AccessibilityBus(self.session))
        allowed = printer_names(self.socket) | JAPANESE_UI_WORDS
        _, dialog = self.open_options(bus)
        windows = [("print dialog", dialog)]
        self.session.key(PROPERTIES_KEY)
        properties = wait_until(
            lambda: next((window for window in ps.read_windows(bus)
                          if window["role"] == "dialog"
                          and PROPERTIES_WINDOW.fullmatch(window["name"])), None),
            20, 0.3, "the properties window on the accessibility bus")
        windows.append(("properties window", properties))
        latin = []
        for where, window in windows:
            for node in ps.nodes(window):
                name = (node.get("name") or "").strip()
                # Hidden ones too: the pages of the tabs not chosen.
                if (node["role"] in ROLES_WITH_LABELS and name and LATIN_ALONE.fullmatch(name)
                        and name not in allowed):
                    latin.append(f"{where}: {node['role']} {name!r}")
        self.assertEqual(latin, [], "controls labelled in Latin letters alone")


if __name__ == "__main__":
    main()
