"""An X window manager of the test's own on a Session's Xvfb: openbox, mutter or kwin, each as
its desktop runs it (mutter and kwin on a D-Bus session bus of their own).

    session = Session()
    with WindowManager(session, "kwin"):
        window = session.start_program()
        frame_geometry(session, window)   # the frame as the window manager declares it

The window manager runs in a user and PID namespace of its own (unshare --kill-child), so that
it, its bus and whatever it starts end with the namespace, which ends with the test process, also
when that is killed. It writes its settings into the Session's private HOME."""

import os
import subprocess

import processes
from session import wait_until

COMMANDS = {
    "openbox": ["openbox"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    "kwin": ["dbus-run-session", "--", "kwin_x11", "--replace"],
}
# A window manager on a loaded machine takes a few seconds to take over the screen.
START_TIMEOUT = 60.0


def _value(output, name):
    """The value xprop prints for the property ("NAME = value", or "NAME: window id # ..."),
    None when the property is not set."""
    line = output.strip()
    if not line.startswith(name) or "not found" in line or "no such atom" in line:
        return None
    rest = line[len(name):].lstrip()
    return rest[1:].strip() if rest[:1] in ("=", ":") else None


def root_property(session, name):
    return _value(session.run("xprop", "-root", "-notype", name, check=False), name)


def window_property(session, window, name):
    return _value(session.run("xprop", "-id", str(window), "-notype", name, check=False), name)


def frame_extents(session, window):
    """(left, right, top, bottom) of _NET_FRAME_EXTENTS, or None before the manager set it."""
    value = window_property(session, window, "_NET_FRAME_EXTENTS")
    if not value:
        return None
    numbers = [int(part) for part in value.split(",")]
    return tuple(numbers) if len(numbers) == 4 else None


def frame_geometry(session, window):
    """(x, y, width, height) of the frame around the window, from the client area and the
    extents the manager declares; None while it declares none."""
    extents = frame_extents(session, window)
    if extents is None:
        return None
    left, right, top, bottom = extents
    x, y, width, height = session.window_geometry(window)
    return (x - left, y - top, width + left + right, height + top + bottom)


class WindowManager:
    def __init__(self, session, name):
        self.session = session
        self.name = name
        self.process = None

    def __enter__(self):
        log = open(os.path.join(self.session.folder, f"{self.name}.log"), "wb")
        try:
            self.process = subprocess.Popen(
                ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child",
                 *COMMANDS[self.name]],
                env=self.session.environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=processes.die_with_parent)
        finally:
            log.close()
        try:
            wait_until(self._running, START_TIMEOUT, interval=0.1,
                       what=f"{self.name} to manage the screen")
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        processes.stop(self.process)
        self.process = None

    def _running(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"{self.name} ended ({self.process.returncode}): " +
                               self.log())
        check = root_property(self.session, "_NET_SUPPORTING_WM_CHECK")
        supported = root_property(self.session, "_NET_SUPPORTED") or ""
        return check is not None and "_NET_FRAME_EXTENTS" in supported

    def log(self):
        try:
            with open(os.path.join(self.session.folder, f"{self.name}.log"),
                      errors="replace") as file:
                return file.read()[-2000:]
        except OSError:
            return ""
