"""A session on a Wayland desktop: weston (headless backend, pixman renderer) in place of Xvfb.

    with WestonSession() as session:                 # the program on Qt's Wayland plugin
        session.start_program(wait_for=None)
        session.protocol_log()                       # its WAYLAND_DEBUG=1 protocol log
    with WestonSession(xwayland=True) as session:    # the program as an X client of Xwayland
        window = session.start_program()             # every X tool of Session works here

weston runs in a user, mount and PID namespace of its own: its X lock files and sockets go to a
/tmp of its own (X clients reach Xwayland through the abstract socket; the session folder is
bound into it when it lies under /tmp), and weston, Xwayland and
weston's helpers end with the namespace, which ends with the test process. ``debug`` starts
weston with --debug, which lets weston-screenshooter take screenshots (``screenshot_desktop``).
As in every Session, the program gets no D-Bus session bus."""

import glob
import os
import re
import subprocess

import processes
from screenshots import Image
from session import Session, wait_until

SOCKET = "wayland-nubireka"
SCREEN = (1280, 1024)
# The namespace's own /tmp, with the folder Xwayland's sockets go to. A session folder that lies
# under /tmp (a clone in a temporary folder) is bound back into it at its own path, through a
# descriptor opened before the new /tmp hid it (not canonicalized, which would name the new,
# empty folder). The shell stays as the namespace's first process and runs weston as its child:
# the first process of a PID namespace gets no signal it has no handler for, and weston waits for
# Xwayland's SIGUSR1. Arguments: the session folder, then weston's command.
_PRIVATE_TMP = """folder=$1; shift
exec 3<"$folder" &&
mount -t tmpfs -o mode=1777 nubireka-tmp /tmp && mkdir -m 1777 /tmp/.X11-unix &&
case "$folder" in /tmp/*) mkdir -p "$folder" && mount --no-canonicalize --bind /proc/self/fd/3 "$folder" ;; esac &&
exec 3<&- && "$@"; exit $?"""


class WestonSession(Session):
    """Attributes beyond Session's: ``xwayland`` (whether X clients are served; ``display`` is
    then Xwayland's), ``debug``, ``wayland_display`` (the socket's name in XDG_RUNTIME_DIR)."""

    def __init__(self, xwayland=False, debug=False, program=None):
        self.xwayland = xwayland
        self.debug = debug
        self.wayland_display = SOCKET
        super().__init__(program)
        self.environment["WAYLAND_DISPLAY"] = SOCKET
        if xwayland:
            self.environment["QT_QPA_PLATFORM"] = "xcb"
        else:
            self.environment.update(QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
            self.environment.pop("DISPLAY", None)

    def _start_server(self):
        log = os.path.join(self.folder, "weston.log")
        command = ["unshare", "--user", "--map-root-user", "--mount", "--pid", "--fork",
                   "--kill-child", "sh", "-c", _PRIVATE_TMP, "sh", os.path.realpath(self.folder),
                   "weston", "--backend=headless-backend.so", "--use-pixman",
                   f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", f"--socket={SOCKET}",
                   "--idle-time=0", f"--log={log}"]
        if self.xwayland:
            command.append("--xwayland")
        if self.debug:
            command.append("--debug")
        environment = {key: value for key, value in self.environment.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        with open(os.path.join(self.folder, "weston.out"), "wb") as output:
            self.server = subprocess.Popen(
                command, env=environment, cwd=self.folder, stdin=subprocess.DEVNULL,
                stdout=output, stderr=output, preexec_fn=processes.die_cleanly_with_parent)
        socket = os.path.join(self.environment["XDG_RUNTIME_DIR"], SOCKET)

        def ready():
            if self.server.poll() is not None:
                raise RuntimeError("weston ended: " + self._log("weston.log") +
                                   self._log("weston.out"))
            if not os.path.exists(socket):
                return None
            if not self.xwayland:
                return True
            found = re.search(r"xserver listening on display (:\d+)", self._log("weston.log"))
            return found and found.group(1)

        display = wait_until(ready, what="weston listening")
        if self.xwayland:
            self.display = display
            self.environment["DISPLAY"] = display

    # -- the native program -----------------------------------------------------------------

    def protocol_log(self):
        """The program's whole output, WAYLAND_DEBUG's protocol log included."""
        try:
            with open(os.path.join(self.folder, "program.log"), encoding="utf-8",
                      errors="replace") as file:
                return file.read()
        except OSError:
            return ""

    def screenshot_desktop(self, name="desktop"):
        """The whole output as weston-screenshooter takes it (weston started with debug)."""
        before = set(glob.glob(os.path.join(self.folder, "wayland-screenshot-*.png")))
        subprocess.run(["weston-screenshooter"], env=self.environment, cwd=self.folder,
                       capture_output=True, check=True, timeout=20, stdin=subprocess.DEVNULL)
        taken = set(glob.glob(os.path.join(self.folder, "wayland-screenshot-*.png"))) - before
        if len(taken) != 1:
            raise RuntimeError(f"weston-screenshooter left {sorted(taken)}")
        path = os.path.join(self.folder, f"{name}.ppm")
        subprocess.run(["convert", taken.pop(), "-depth", "8", path], check=True, timeout=20)
        return Image.from_ppm(path)
