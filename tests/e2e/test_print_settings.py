"""The choices made in the print dialog and its properties window, as the job at the server
carries them: each test runs a CUPS server of its own (print_system.OwnCupsServer) whose one
queue, its default, offers Letter (its default paper), A4 and Legal, two resolutions and two
paper trays. A table of choices, each printed once and read back from the server (the job's
attributes with ipptool, the paper of the document its backend kept); and two prints in one
run, between which the queue's default paper changes: the second keeps what the first chose.

The dialog is worked as a user works it: controls found as a screen reader finds them (AT-SPI,
with their places on the screen), then clicked and typed into with real events."""

import time
import unittest

import main_window as mw
import print_system as ps
from accessibility_bus import AccessibilityBus
from at_spi_roles import PUSH_BUTTON
from session import Session, main, wait_until

PROPERTIES_WINDOW = "プリンタのプロパティ"  # Qt's properties window, in its translation
OPTIONS_KEY = "alt+o"  # オプション(O) >>
PROPERTIES_KEY = "alt+r"  # プロパティ(R)
COPIES = "印刷部数:"  # the copies box, named by its label
PRINT_BUTTON = "印刷(P)"
OK_BUTTON = "OK"
# The driver's choices as its PPD names them: (option, choice's keyword, choice's text).
LOWER_TRAY = ("InputSlot", "Lower", "Lower Tray")
HIGH_RESOLUTION = ("Resolution", "600dpi", "600 dpi")
DEFAULTS = {"copies": "1", "paper": "Letter", "InputSlot": "Upper", "Resolution": "300dpi"}

# Name, the choices (copies, paper, driver options), what the job carries beyond DEFAULTS.
CHOICES = (
    ("unchanged", None, None, (), {}),
    ("three_copies", 3, None, (), {"copies": "3"}),
    ("legal_paper", None, "Legal", (), {"paper": "Legal"}),
    ("a4_paper_and_lower_tray", None, "A4", (LOWER_TRAY,),
     {"paper": "A4", "InputSlot": "Lower"}),
    ("two_copies_and_high_resolution", 2, None, (HIGH_RESOLUTION,),
     {"copies": "2", "Resolution": "600dpi"}),
)


def centre(node):
    x, y, width, height = node["extents"]
    return x + width // 2, y + height // 2


def showing(node):
    return "showing" in node["states"] and node.get("extents", [0, 0, 0, 0])[2] > 0


class PrintSettingsTest(unittest.TestCase):
    def setUp(self):
        self.server = self.enterContext(ps.OwnCupsServer())
        self.session = self.enterContext(Session())
        self.bus = self.enterContext(AccessibilityBus(self.session))
        self.session.environment["CUPS_SERVER"] = self.server.socket
        self.window = self.session.start_program()
        mw.draw(self.session, self.window, "AB12")

    # -- working the dialogs ---------------------------------------------------------------

    def window_of(self, title):
        return wait_until(lambda: ps.window_named(self.bus, "dialog", title), 20, 0.3,
                          f"{title} on the accessibility bus")

    def find(self, title, accept, what, timeout=20):
        """The first node of the window that is shown and accepted, once there is one."""
        def found():
            window = ps.window_named(self.bus, "dialog", title)
            if window is None:
                return None
            return next((node for node in ps.nodes(window) if showing(node) and accept(node)),
                        None)
        return wait_until(found, timeout, 0.3, what)

    def click(self, node):
        x, y = centre(node)
        self.session.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def click_named(self, title, role, name):
        self.click(self.find(title, lambda node: node["role"] == role and node["name"] == name,
                             f"{role} {name!r} in {title}"))

    def choose(self, title, item, tabs=()):
        """Chooses the item in the combo box of the window that offers it, clicking through
        the window's page tabs until that box is shown."""
        def offers(node):
            return node["role"] == "combo box" and any(
                child["role"] == "list item" and child["name"] == item
                for child in ps.nodes(node))
        for tab in (None, *tabs):
            if tab is not None:
                self.click_named(title, "page tab", tab)
            try:
                combo = self.find(title, offers, f"a box offering {item!r} in {title}", 3)
                break
            except TimeoutError:
                pass
        else:
            self.fail(f"no box offering {item!r} on any page of {title}")
        self.click(combo)
        time.sleep(0.5)  # the list opens
        self.session.type(item)
        self.session.key("Return")
        self.find(title, lambda node: node["role"] == "combo box" and node["name"] == item,
                  f"{item!r} chosen in {title}")

    def open_dialog(self):
        self.session.focus(self.window)
        self.session.key("alt+p")
        self.session.focus(self.session.wait_window(ps.PRINT_DIALOG, 30))
        self.window_of(ps.PRINT_DIALOG)

    def print_with(self, copies=None, paper=None, options=()):
        """One print through the dialog with these choices (None, (): left as they are)."""
        jobs_before = len(self.server.jobs())
        self.open_dialog()
        if copies is not None:
            self.session.key(OPTIONS_KEY)
            box = self.find(ps.PRINT_DIALOG, lambda node: node["role"] == "spin button"
                            and node["name"] == COPIES, "the copies box")
            self.click(box)
            self.session.key("ctrl+a")
            self.session.type(str(copies))
            self.find(ps.PRINT_DIALOG, lambda node: node["role"] == "spin button"
                      and node["name"] == COPIES and node.get("text") == str(copies),
                      f"{copies} copies in the box")
        if paper is not None or options:
            self.session.key(PROPERTIES_KEY)
            self.session.focus(self.session.wait_window(PROPERTIES_WINDOW))
            tabs = [node["name"] for node in ps.nodes(self.window_of(PROPERTIES_WINDOW))
                    if node["role"] == "page tab"]
            if paper is not None:
                self.choose(PROPERTIES_WINDOW, paper, tabs)
            for _, _, text in options:
                self.choose(PROPERTIES_WINDOW, text, tabs)
            self.click_named(PROPERTIES_WINDOW, PUSH_BUTTON, OK_BUTTON)
            wait_until(lambda: not self.session.find_windows(PROPERTIES_WINDOW),
                       what="the properties window to close")
        self.click_named(ps.PRINT_DIALOG, PUSH_BUTTON, PRINT_BUTTON)
        wait_until(lambda: not self.session.find_windows(ps.PRINT_DIALOG),
                   what="the print dialog to close")
        return self.server.wait_for_new_job(jobs_before)

    def carried(self, job):
        """What the job carries of the checked settings; the queue's defaults for those it
        leaves out. The paper is the document's, which must agree with the job's own."""
        paper = ps.pdf_paper(job["pdf"])
        named = ps.paper_of(job)
        if named:
            self.assertEqual(named, paper, f"the job names {named}, its document is {paper}")
        return {"copies": job.get("copies") or DEFAULTS["copies"], "paper": paper,
                "InputSlot": job.get("InputSlot") or DEFAULTS["InputSlot"],
                "Resolution": job.get("Resolution") or DEFAULTS["Resolution"]}

    # -- the tests -------------------------------------------------------------------------

    def check_choices(self, copies, paper, options, expected):
        job = self.print_with(copies, paper, options)
        self.assertEqual(self.carried(job), {**DEFAULTS, **expected}, job)
        self.assertEqual(job["job-name"], "", "the job's name")

    def test_a_later_print_keeps_the_paper_when_the_queue_default_changes(self):
        first = self.print_with()
        self.assertEqual(self.carried(first)["paper"], "Letter")
        self.server.admin("-p", ps.OWN_QUEUE, "-o", "PageSize=A4")
        second = self.print_with()
        self.assertEqual(self.carried(second)["paper"], "Letter",
                         "the second print took the queue's new default")

    def test_a_later_print_keeps_what_the_properties_window_chose(self):
        first = self.print_with(paper="Legal", options=(LOWER_TRAY,))
        self.assertEqual(self.carried(first),
                         {**DEFAULTS, "paper": "Legal", "InputSlot": "Lower"})
        self.server.admin("-p", ps.OWN_QUEUE, "-o", "PageSize=A4")
        second = self.print_with()
        self.assertEqual(self.carried(second),
                         {**DEFAULTS, "paper": "Legal", "InputSlot": "Lower"},
                         "the second print, its properties window not opened")


def _add_cases():
    for name, copies, paper, options, expected in CHOICES:
        setattr(PrintSettingsTest, f"test_the_job_carries_the_choices_{name}",
                lambda self, c=copies, p=paper, o=options, e=expected:
                self.check_choices(c, p, o, e))


_add_cases()

if __name__ == "__main__":
    main()
