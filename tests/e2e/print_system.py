"""What the printing tests share: the print dialog's and the failure box's titles, the failure
texts, a CUPS server of the test's own with a queue of its own, the jobs read back from it, and
the screen reader's reading of every window the program shows (the print dialog may belong to a
process of the program's own: a second application of the same name to AT-SPI).

    with OwnCupsServer(folder) as server:           # started with scripts/cups-test-server.sh
        session.environment["CUPS_SERVER"] = server.socket
        ...
        job = server.wait_for_new_job(jobs_before)  # {"copies": ..., "media": ..., ...}
"""

import csv
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.parse

import processes
from accessibility_bus import PYTHON_WITH_PYATSPI, READER
from session import wait_until

PRINT_DIALOG = "印刷"  # the title of Qt's print dialog, in its Japanese translation
FAILURE_TITLE = "nubireka"  # the application title, caption of every failure box
APPLICATION = "nubireka"  # the program's name on the accessibility bus
NO_DEFAULT_PRINTER = "デフォルト プリンタが存在しません."
# A failed enumeration of the printers: the system's error code and its description, "." added.
ENUMERATION_FAILURE = re.compile(r"Win32 エラー。コード : -?\d+\.\n\S.*\.\Z", re.S)
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVER_SCRIPT = os.path.join(SOURCE, "scripts", "cups-test-server.sh")
JOB_ATTRIBUTES_REQUEST = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "job-attributes.test")
# The queue of the test's own: three papers, two resolutions, two trays (print-settings.ppd).
OWN_QUEUE = "nubireka-e2e"
OWN_PPD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "print-settings.ppd")
# A paper as the job's attributes may name it (PWG or PPD names) and its size in points.
PAPERS = {
    "A4": ({"a4", "iso_a4_210x297mm"}, (595, 842)),
    "Letter": ({"letter", "na_letter_8.5x11in"}, (612, 792)),
    "Legal": ({"legal", "na_legal_8.5x14in"}, (612, 1008)),
}


def tool(*command, environment=None):
    return subprocess.run(command, check=True, capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=60, env=environment).stdout.decode(errors="replace")


def short_folder(prefix):
    """A folder for sockets, whose paths must stay short: in the sessions' folder, which CTest
    keeps short and removes after the last test, else in TMPDIR (or /tmp)."""
    return tempfile.mkdtemp(prefix=prefix, dir=os.environ.get("NUBIREKA_E2E_SESSIONS")
                            or os.environ.get("TMPDIR") or "/tmp")


def paper_of(job):
    """The paper the job's attributes name, as a key of PAPERS, or what they say."""
    for name in (job.get("PageSize"), job.get("media")):
        for paper, (aliases, _) in PAPERS.items():
            if name and name.lower() in aliases:
                return paper
    return job.get("PageSize") or job.get("media")


def pdf_paper(pdf):
    """The paper of the PDF's first page, as a key of PAPERS, or its size in points."""
    match = re.search(r"(?m)^Page size:\s+([\d.]+) x ([\d.]+) pts", tool("pdfinfo", pdf))
    size = (round(float(match.group(1))), round(float(match.group(2))))
    return next((paper for paper, (_, points) in PAPERS.items() if points == size), size)


def queue_jobs(server_socket, queue):
    """The queue's jobs, every state, as dictionaries of their attributes, oldest first."""
    quoted = urllib.parse.quote(server_socket, safe="")
    output = tool("ipptool", "-c", "-d", "which-jobs=all", f"ipp://{quoted}/printers/{queue}",
                  JOB_ATTRIBUTES_REQUEST)
    lines = output.splitlines()
    names = lines[0].split(",")
    jobs = [dict(zip(names, next(csv.reader([line])))) for line in lines[1:]]
    return sorted(jobs, key=lambda job: int(job["job-id"]))


def wait_for_new_job(server_socket, queue, pdf_folder, count_before, timeout=60):
    """The first job after the ``count_before`` the queue had, once its document is there;
    its attributes and "pdf", the path of the document the backend kept."""
    def arrived():
        jobs = queue_jobs(server_socket, queue)
        if len(jobs) <= count_before:
            return None
        job = jobs[count_before]
        pdf = os.path.join(pdf_folder, f"job_{job['job-id']}.pdf")
        return dict(job, pdf=pdf) if os.path.exists(pdf) else None
    return wait_until(arrived, timeout, 0.2, "the print job at the server")


def printer_description(socket_path, queue):
    """The queue's PPD as the server gives it (GET /printers/QUEUE.ppd on its socket)."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(30)
        connection.connect(socket_path)
        connection.sendall(f"GET /printers/{queue}.ppd HTTP/1.0\r\nHost: localhost\r\n\r\n"
                           .encode())
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    if b" 200 " not in head.split(b"\r\n")[0]:
        raise RuntimeError(f"no PPD for {queue}: {head[:100]!r}")
    return body.decode("latin-1")


class OwnCupsServer:
    """A cupsd of the test's own (scripts/cups-test-server.sh --empty) with one PDF queue,
    OWN_QUEUE, its default, whose PPD (print-settings.ppd) offers Letter, A4 and Legal; its
    state and socket lie in a short folder (short_folder), removed on close, also when the
    test is asked to end (SIGTERM, SIGINT, SIGHUP). Its cupsd ends with the test process should
    that be killed (the script's supervisor); a test killed outright (SIGKILL) leaves the
    folder to CTest's removal of the sessions' folder."""

    def __init__(self):
        self.folder = None

    def __enter__(self):
        self.folder = short_folder("nubireka-cups-")
        processes.track(self)  # closed also when the test is asked to end
        self.state = os.path.join(self.folder, "s")
        self.socket = os.path.join(self.state, "cups.sock")
        self.environment = dict(os.environ, PATH=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
        try:
            tool("bash", SERVER_SCRIPT, "start", self.state, "--empty",
                 environment=self.environment)
            self.admin("-p", OWN_QUEUE, "-E", "-v", f"pdf-folder:{self.state}/pdf", "-P", OWN_PPD)
            self.admin("-d", OWN_QUEUE)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        if self.folder is None:
            return
        # The supervisor and cupsd are orphans, and may be this process's own when it is a
        # subreaper (as AccessibilityBus makes it): reaped here, or the script waits for ever
        # for zombies to go.
        orphans = []
        for name in ("supervisor.pid", "cupsd.pid"):
            try:
                with open(os.path.join(self.state, name)) as file:
                    orphans.append(int(file.read().strip()))
            except (OSError, ValueError):
                pass
        stopping = subprocess.Popen(["bash", SERVER_SCRIPT, "stop", self.state],
                                    env=self.environment, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while stopping.poll() is None and time.monotonic() < deadline:
            for pid in orphans:
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass
            time.sleep(0.05)
        if stopping.poll() is None:
            stopping.kill()
            stopping.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder = None
        processes.untrack(self)

    def admin(self, *arguments):
        """lpadmin on this server, e.g. admin("-p", OWN_QUEUE, "-o", "PageSize=A4")."""
        tool("lpadmin", "-h", self.socket, *arguments, environment=self.environment)

    def jobs(self):
        return queue_jobs(self.socket, OWN_QUEUE)

    def wait_for_new_job(self, count_before, timeout=60):
        return wait_for_new_job(self.socket, OWN_QUEUE, os.path.join(self.state, "pdf"),
                                count_before, timeout)


# -- the screen reader's side ---------------------------------------------------------------

def nodes(tree):
    """Every node of the tree, parents before children."""
    yield tree
    for child in tree.get("children", ()):
        yield from nodes(child)


def read_windows(bus):
    """The top-level nodes of every application on the bus named APPLICATION."""
    output = bus._run_on_bus([PYTHON_WITH_PYATSPI, READER, "trees", APPLICATION])
    return [window for tree in json.loads(output) for window in tree["children"]]


def window_named(bus, role, name):
    return next((window for window in read_windows(bus)
                 if window["role"] == role and window["name"] == name), None)


def failure_texts(bus):
    """The texts of each failure box shown, a list per box."""
    return [[node["name"] for node in nodes(window) if node["role"] == "label" and node["name"]]
            for window in read_windows(bus)
            if window["role"] == "alert" and window["name"] == FAILURE_TITLE
            and "showing" in window["states"]]
