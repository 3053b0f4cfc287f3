"""Printing from the user's side: a picture drawn with real keys, Alt+P, the print dialog
confirmed with Return, and the PDF file that the print system made of the page read back.

Runs on the tests' own CUPS server (scripts/cups-test-server.sh, the CTest fixture cups_pdf),
which CUPS_SERVER names; its default queue writes each job's PDF document to a file."""

import os
import subprocess
import unittest
import urllib.parse

import main_window as mw
from screenshots import Image, is_dark
from session import Session, main, wait_until

PRINT_DIALOG = "印刷"  # the title of Qt's print dialog, in its Japanese translation
QUEUE = "nubireka-pdf"
WINDOW_PIXELS_PER_INCH = 96
COMPLETED_JOBS_REQUEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                      "printing", "completed-jobs.test")


def server_folder():
    return os.path.dirname(os.environ["CUPS_SERVER"])


def tool(*command):
    return subprocess.run(command, check=True, capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=60).stdout.decode(errors="replace")


def completed_jobs():
    """(job id, job name) of the queue's finished jobs, newest first."""
    socket = urllib.parse.quote(os.environ["CUPS_SERVER"], safe="")
    output = tool("ipptool", "-c", f"ipp://{socket}/printers/{QUEUE}", COMPLETED_JOBS_REQUEST)
    jobs = []
    for line in output.splitlines()[1:]:
        fields = line.split(",")
        jobs.append((int(fields[0]), fields[1].strip('"')))
    return jobs


def printed_pdf(job_id):
    """The file the queue's backend wrote for the job, once it is there."""
    pdf = os.path.join(server_folder(), "pdf", f"job_{job_id}.pdf")
    return pdf if os.path.exists(pdf) else None


class PrintTest(unittest.TestCase):
    def setUp(self):
        self.session = self.enterContext(Session())
        self.window = self.session.start_program()

    def test_prints_the_window_through_the_dialog(self):
        shown = mw.draw(self.session, self.window, "AB12")
        jobs_before = len(completed_jobs())

        self.session.key("alt+p")
        dialog = self.session.wait_window(PRINT_DIALOG)
        self.session.focus(dialog)
        self.session.key("Return")
        wait_until(lambda: not self.session.find_windows(PRINT_DIALOG), what="the dialog to close")

        jobs = wait_until(lambda: (lambda now: now if len(now) > jobs_before else None)(
            completed_jobs()), 60, 0.2, "the print job to finish")
        job_id, job_name = jobs[0]
        self.assertEqual(job_name, "", "the job stands in the queue with an empty name")
        pdf = wait_until(lambda: printed_pdf(job_id), 60, 0.2, "the PDF file of the job")

        self.assertRegex(tool("pdfinfo", pdf), r"(?m)^Pages:\s+1$")
        # One image of the whole client area, 96 of its pixels to the inch.
        images = [line.split() for line in tool("pdfimages", "-list", pdf).splitlines()[2:]]
        self.assertEqual(len(images), 1, images)
        width, height, x_ppi, y_ppi = (int(images[0][i]) for i in (3, 4, 12, 13))
        self.assertEqual((width, height), (shown.width, shown.height))
        self.assertEqual((x_ppi, y_ppi), (WINDOW_PIXELS_PER_INCH, WINDOW_PIXELS_PER_INCH))

        # Its pixels: the picture as the window shows it, and a pattern box without text.
        prefix = os.path.join(self.session.folder, "printed")
        tool("pdfimages", "-f", "1", "-l", "1", pdf, prefix)
        printed = Image.from_ppm(prefix + "-000.ppm")
        self.assertEqual(mw.picture_of(printed).rgb, mw.picture_of(shown).rgb)
        self.assertEqual(printed.count(is_dark, mw.EDIT_INSIDE), 0)


if __name__ == "__main__":
    main()
