"""What printing leaves in the temporary folder and what it needs of it. The program gets a
TMPDIR of the test's own. Ended by a signal while its print dialog is open, or while its job
waits at a server that holds it (a proxy of the test's own in front of the tests' CUPS server
that never answers the request carrying the job's document), the program ends by that signal,
nothing of it runs on, and its TMPDIR is empty: SIGTERM, SIGHUP and SIGINT let the program remove
what it made; after SIGKILL its print process, which dies with it, removes its own folder. With
TMPDIR on a full file system (a small tmpfs in a user and mount namespace of the program's own),
printing still works: nothing needs to be written."""

import os
import shutil
import signal
import time
import unittest

import main_window as mw
import print_system as ps
from print_failure import leftovers
from print_servers import MisbehavingServer
from session import Session, main, wait_until

DEFAULT_QUEUE = "nubireka-pdf"  # the default queue of the tests' CUPS server
PRINT_PROCESS_FOLDER = "nubireka-print-"  # the start of the print process's TMPDIR's name
# Runs the program (the words after the folder) with a full 64 KiB tmpfs over the folder, in a
# user and mount namespace of its own: no root needed, and the mount ends with the program.
FULL_FOLDER_LAUNCHER = [
    "unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
    'mount -t tmpfs -o size=64k nubireka-full "$1" &&'
    ' { dd if=/dev/zero of="$1/filling" bs=4096 2>/dev/null; true; } &&'
    ' shift && exec "$@"', "sh"]


def processes_in(folder):
    """Processes whose working folder is the folder (the program's, and any it started)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/cwd") == folder:
                found.append(int(pid))
        except OSError:
            pass
    return found


class PrintTemporaryFolderTest(unittest.TestCase):
    def setUp(self):
        if "CUPS_SERVER" not in os.environ:
            self.skipTest("no print server of the tests' own (CTest gives one: CUPS_SERVER)")
        self.session = self.enterContext(Session())
        self.temporary = ps.short_folder("nubireka-tmpdir-")
        self.addCleanup(shutil.rmtree, self.temporary, ignore_errors=True)
        self.session.environment["TMPDIR"] = self.temporary

    def print_with_return(self):
        self.session.focus(self.window)
        self.session.key("alt+p")
        self.session.focus(self.session.wait_window(ps.PRINT_DIALOG, 30))
        self.session.key("Return")

    def end_while(self, moment, number):
        """Ends the program by the signal while its dialog is open ("dialog") or while its job
        waits at a server that holds it ("job"); then nothing of it may run on or stay in
        TMPDIR."""
        if moment == "job":
            server = self.enterContext(MisbehavingServer("hold-job",
                                                         upstream=os.environ["CUPS_SERVER"]))
            self.session.environment["CUPS_SERVER"] = server.name
        self.window = self.session.start_program()
        mw.draw(self.session, self.window, "AB12")
        if moment == "job":
            self.print_with_return()
            server.wait_for("held", 30)
            time.sleep(1)  # the job's document sent on, the answer awaited
        else:
            self.session.focus(self.window)
            self.session.key("alt+p")
            self.session.wait_window(ps.PRINT_DIALOG, 30)
        self.assertTrue([name for name in os.listdir(self.temporary)
                         if name.startswith(PRINT_PROCESS_FOLDER)],
                        "no temporary folder of the print process")
        self.assertTrue(self.session.is_running(), self.session.program_output())
        self.session.program.send_signal(number)
        code = self.session.wait_exit(10)
        name = signal.Signals(number).name
        self.assertEqual(code, -number, f"ended by {name}: {self.session.program_output()}")
        wait_until(lambda: not processes_in(self.session.folder), 5, 0.1,
                   "every process of the program to end")
        self.assertEqual(leftovers(self.temporary), [], f"left in TMPDIR after {name}")

    def test_prints_with_the_temporary_folder_full(self):
        socket = os.environ["CUPS_SERVER"]
        jobs_before = len(ps.queue_jobs(socket, DEFAULT_QUEUE))
        self.window = self.session.start_program(launcher=FULL_FOLDER_LAUNCHER + [self.temporary])
        shown = mw.draw(self.session, self.window, "AB12")
        self.print_with_return()
        try:
            job = ps.wait_for_new_job(socket, DEFAULT_QUEUE,
                                      os.path.join(os.path.dirname(socket), "pdf"),
                                      jobs_before, 60)
        except TimeoutError:
            boxes = self.session.find_windows(ps.FAILURE_TITLE)
            self.fail(f"no job at the server ({len(boxes)} failure boxes shown): "
                      f"{self.session.program_output()}")
        self.assertFalse(self.session.find_windows(ps.FAILURE_TITLE), "a failure box")
        self.assertRegex(ps.tool("pdfinfo", job["pdf"]), r"(?m)^Pages:\s+1$")
        images = [line.split() for line in ps.tool("pdfimages", "-list", job["pdf"])
                  .splitlines()[2:]]
        self.assertEqual([(int(image[3]), int(image[4])) for image in images],
                         [(shown.width, shown.height)])
        self.session.focus(self.window)
        self.session.key("alt+c")
        self.assertEqual(self.session.wait_exit(20), 0)


# The signal and the moment of each ending: one test each.
ENDINGS = {
    "sigterm_while_the_job_waits": (signal.SIGTERM, "job"),
    "sighup_while_the_job_waits": (signal.SIGHUP, "job"),
    "sigint_while_the_job_waits": (signal.SIGINT, "job"),
    "sigkill_while_the_dialog_is_open": (signal.SIGKILL, "dialog"),
    "sigkill_while_the_job_waits": (signal.SIGKILL, "job"),
}
for _name, (_number, _moment) in ENDINGS.items():
    setattr(PrintTemporaryFolderTest, f"test_{_name}_leaves_nothing",
            lambda self, number=_number, moment=_moment: self.end_while(moment, number))


if __name__ == "__main__":
    main()
