"""Process lifetime for the end-to-end tests.

Every process a test starts is started with ``die_with_parent`` (or ``die_cleanly_with_parent``)
as its ``preexec_fn``: it gets a process group of its own, which ``stop`` ends as a whole, and a
signal from the kernel when the test process dies, so that a test killed by CTest's timeout
leaves nothing running. ``close_on_termination`` makes SIGTERM, SIGINT and SIGHUP (and the
interpreter's exit) close what ``track`` registered, so that folders are removed too; the test
program's ``main`` calls it, nothing here does so on import.
"""

import atexit
import ctypes
import os
import signal
import subprocess

PR_SET_PDEATHSIG = 1

_tracked = []


def die_with_parent(signal_number=signal.SIGKILL):
    """Runs in a child before exec: its own process group, and the signal when the test
    process dies."""
    os.setsid()
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal_number)


def die_cleanly_with_parent():
    """As die_with_parent, with SIGTERM: an X server then removes its lock file and socket."""
    die_with_parent(signal.SIGTERM)


def stop(process, grace=3.0):
    """Stops a process started with die_with_parent and everything in its group: SIGTERM,
    then SIGKILL to what outlives ``grace`` seconds. None is allowed and does nothing."""
    if process is None:
        return
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        pass


def track(closeable):
    """Registers something with a ``close()`` to be closed on termination."""
    _tracked.append(closeable)


def untrack(closeable):
    if closeable in _tracked:
        _tracked.remove(closeable)


def _close_tracked(*_):
    for closeable in list(_tracked):
        closeable.close()


def _on_termination(signum, _frame):
    _close_tracked()
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)


def close_on_termination():
    """Closes everything tracked when the process is asked to end or exits."""
    atexit.register(_close_tracked)
    for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signal_number, _on_termination)
