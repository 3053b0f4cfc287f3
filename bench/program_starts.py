"""Programs started in turn on one X server, for the start-up benchmarks.

``ProgramStarts(program)`` is the end-to-end tests' ``Session`` (an Xvfb of its own on a free
display, a private HOME, runtime folder and no session bus; session.py) and a watch on the
windows its X server maps (``WindowMaps``, x_client.py). ``start(command)`` starts a command in
that display and returns the time just before it was spawned and its Popen; ``wait_mapped``
returns when and which top-level window the server mapped next. What is started dies with the
benchmark, and ``stop`` or closing ends it as the tests' processes end (processes.py).

    with ProgramStarts(program) as starts:
        spawned, process = starts.start([program])
        mapped, window = starts.wait_mapped()
        starts.stop(process)
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import processes  # noqa: E402
from session import Session  # noqa: E402
from x_client import WindowMaps  # noqa: E402

START_TIMEOUT = 60.0


class ProgramStarts:
    def __init__(self, program):
        self.session = Session(program=program)
        self.maps = None
        self.started = []

    def __enter__(self):
        self.session.__enter__()
        try:
            self.maps = WindowMaps(self.session.display)
        except BaseException:
            self.session.close()
            raise
        processes.track(self)
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        for process in self.started:
            processes.stop(process)
        self.started = []
        if self.maps:
            self.maps.close()
            self.maps = None
        self.session.close()
        processes.untrack(self)

    def start(self, command):
        spawned = time.monotonic()
        process = subprocess.Popen(
            command, cwd=self.session.folder, env=self.session.environment,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=processes.die_with_parent)
        self.started.append(process)
        return spawned, process

    def wait_mapped(self, timeout=START_TIMEOUT):
        return self.maps.next_mapped(timeout)

    def stop(self, process):
        processes.stop(process)
        self.started.remove(process)

