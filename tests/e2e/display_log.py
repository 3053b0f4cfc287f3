"""The note of each X server's lock file and socket that CI's check of /tmp reads
(.ci/machine-state.sh): written when NUBIREKA_DISPLAY_LOG names a file (CI sets it), by the
Session as its server starts listening."""

import os

# Where X servers keep their lock files and sockets; the test of CI's check puts a folder of
# its own here.
X_FILES_ROOT = "/tmp"


def x_server_files(display):
    """The lock file and the socket an X server of ``display`` (":N") keeps."""
    number = display.lstrip(":")
    return (os.path.join(X_FILES_ROOT, f".X{number}-lock"),
            os.path.join(X_FILES_ROOT, ".X11-unix", f"X{number}"))


def log_display(display):
    """Notes, for CI's check of /tmp, the lock file and socket that the run's X server of
    ``display`` made, as they are once it listens: one line each of display, path, device,
    inode, change time (s.ns) and, for the lock, the pid it holds ("-" for the socket). CI
    blames a file only while it is still that one, so another user's server that later takes
    the same number is never blamed."""
    log = os.environ.get("NUBIREKA_DISPLAY_LOG")
    if not log:
        return
    lines = []
    lock, socket = x_server_files(display)
    for path in (lock, socket):
        try:
            status = os.lstat(path)
            pid = _lock_pid(path) if path == lock else "-"
        except (OSError, ValueError):
            continue
        seconds, nanoseconds = divmod(status.st_ctime_ns, 10**9)
        lines.append(f"{display} {path} {status.st_dev} {status.st_ino} "
                     f"{seconds}.{nanoseconds:09} {pid}\n")
    with open(log, "a") as file:
        file.write("".join(lines))


def _lock_pid(path):
    """The pid an X lock file holds (ten characters, space-padded, and a line break)."""
    with open(path) as file:
        return str(int(file.read(64)))
