#!/usr/bin/env python3
"""Runs one command as a child subreaper and ends what it leaves running.

    subreaper.py COMMAND [ARGUMENT...]

This process marks itself a child subreaper (prctl PR_SET_CHILD_SUBREAPER), so every process
the command starts stays below it, however often it forks or detaches: an orphan is handed to
the nearest subreaper, not to init. When the command has ended, whatever still runs below this
process was started by the command; it is listed, ended (SIGTERM, then SIGKILL after a grace
period) and makes the exit status 1. Processes that are not descendants (another user's X
server, the system's print server woken by a client) are never looked at.

The exit status is the command's, or 1 when it succeeded but left processes running.
"""

import ctypes
import os
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
GRACE_SECONDS = 5.0


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        error = ctypes.get_errno()
        sys.exit(f"{sys.argv[0]}: cannot become a child subreaper: {os.strerror(error)}")


def parent_of(pid):
    """The parent's pid from /proc/PID/stat, or None when the process is gone. The name field
    stands in parentheses and may hold any character, so the fields after its last ")" count."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except (OSError, IndexError):
        return None
    return int(fields[1])


def descendants(root):
    """The pids of every living process below ``root``."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            parent = parent_of(int(entry))
            if parent is not None:
                children.setdefault(parent, []).append(int(entry))
    found, waiting = [], list(children.get(root, []))
    while waiting:
        pid = waiting.pop()
        found.append(pid)
        waiting.extend(children.get(pid, []))
    return sorted(found)


def describe(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            arguments = cmdline.read().rstrip(b"\0").replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        arguments = "(gone)"
    return f"{pid} {arguments[:200]}"


def reap_exited():
    """Collects the exit status of every child that has ended, adopted orphans included."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_all(root):
    """SIGTERM to everything below ``root``, then SIGKILL to what outlives the grace period."""
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        for pid in descendants(root):
            try:
                os.kill(pid, signal_number)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + GRACE_SECONDS
        while time.monotonic() < deadline:
            reap_exited()
            if not descendants(root):
                return
            time.sleep(0.1)


def run(command):
    child = os.fork()
    if child == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    # A signal to CI itself goes on to the command, which ends its own part first.
    for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signal_number, lambda number, _frame: os.kill(child, number))
    while True:
        try:
            pid, status = os.waitpid(-1, 0)
        except InterruptedError:
            continue
        if pid == child:
            code = os.waitstatus_to_exitcode(status)
            return code if code >= 0 else 128 - code


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit(f"usage: {sys.argv[0]} COMMAND [ARGUMENT...]")
    become_subreaper()
    status = run(command)
    reap_exited()
    me = os.getpid()
    left = descendants(me)
    if left:
        print(f"Processes still running after {' '.join(command)}:")
        for pid in left:
            print("  " + describe(pid))
        end_all(me)
        status = status or 1
    reap_exited()
    return status


if __name__ == "__main__":
    sys.exit(main())
