"""Print timings of one or two builds of the program, on one X server and the tests' own CUPS
server (scripts/cups-test-server.sh, a PDF queue as the default): from Alt+P to the print
dialog mapped, and from Enter in the dialog to the job standing at the server. Each program is
started once per run (a drawing run first, so that printing acts), the programs in turn; the
median of RUNS runs each.

Usage: python3 print_timing.py RUNS PROGRAM [PROGRAM ...]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import main_window  # noqa: E402
from session import Session  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CUPS_SCRIPT = os.path.join(HERE, "..", "scripts", "cups-test-server.sh")
DIALOG_NAME = "印刷"
QUEUE = "nubireka-pdf"


def job_count(environment):
    listed = subprocess.run(["lpstat", "-W", "all", "-o", QUEUE], env=environment,
                            capture_output=True, text=True, check=False)
    return len([line for line in listed.stdout.splitlines() if line.strip()])


def one_print(session, environment):
    window = session.start_program()
    session.key("alt+a", "alt+d")
    main_window.wait_for_picture(session, window)
    jobs = job_count(environment)
    pressed = time.monotonic()
    session.key("alt+p")
    dialog = session.wait_window(DIALOG_NAME, timeout=30)
    shown = time.monotonic()
    session.focus(dialog)
    confirmed = time.monotonic()
    session.key("Return")
    while job_count(environment) <= jobs:
        if time.monotonic() - confirmed > 30:
            raise RuntimeError("no job came to the server")
        time.sleep(0.01)
    sent = time.monotonic()
    session.stop_program()
    return (shown - pressed) * 1000, (sent - confirmed) * 1000


def main():
    runs = int(sys.argv[1])
    programs = [os.path.realpath(path) for path in sys.argv[2:]]
    state = tempfile.mkdtemp(prefix="nbk-print-bench-", dir="/tmp")
    try:
        subprocess.run(["bash", CUPS_SCRIPT, "start", state], check=True,
                       stdout=subprocess.DEVNULL)
        timings = {program: ([], []) for program in programs}
        for _ in range(runs):
            for program in programs:
                with Session(program=program) as session:
                    session.environment["CUPS_SERVER"] = os.path.join(state, "cups.sock")
                    dialog, job = one_print(session, session.environment)
                timings[program][0].append(dialog)
                timings[program][1].append(job)
        for program, (dialogs, jobs) in timings.items():
            print(f"{program}: Alt+P to dialog {statistics.median(dialogs):.0f} ms, "
                  f"Enter to job at server {statistics.median(jobs):.0f} ms "
                  f"(median of {runs})")
    finally:
        subprocess.run(["bash", CUPS_SCRIPT, "stop", state], check=False,
                       stdout=subprocess.DEVNULL)
        shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    main()
