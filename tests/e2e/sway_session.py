"""A native Wayland desktop with a keyboard: sway on its headless backend in place of Xvfb, keys
through wtype (the virtual-keyboard protocol), screenshots through grim, windows found through
sway's IPC (swaymsg).

    with SwaySession() as session:
        window = session.start_program()      # the toplevel "ヌビレカ", painted and focused
        session.type("あい")
        session.key("alt+a")                  # xdotool's key names, as in Session
        session.output_screenshot(rectangle)  # the output's own pixels (2 per point each way)

The output is HEADLESS-1 at 2560 x 1600 pixels and scale 2, so 1280 x 800 points; windows float
where sway puts them (sway tiles otherwise), without borders. ``screenshot`` and
``wait_for_shot`` give a window at one pixel per point, as on X, so main_window.py's helpers
apply; ``output_screenshot`` gives the output's pixels. Xwayland is off: sway then makes no X
lock file or socket in /tmp.

sway refuses to run as root; as root the compositor, the program and every client run as the
unprivileged user 65534 (setpriv), the session folder made theirs. When that user cannot reach
the session folder or the program (a build tree in a folder closed to others, as a clone in a
``mktemp -d`` folder is), the session moves into a folder of its own in the temporary folder
(TMPDIR), with a copy of the program, which needs no library of the build tree; closing the
session removes it, but a test killed outright leaves it there. When the user cannot reach even
that, entering the session skips the test and says why."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import processes
from screenshots import Image
from session import Session, wait_until

SECOND_USER = 65534
OUTPUT = "HEADLESS-1"
OUTPUT_SCALE = 2
OUTPUT_POINTS = (1280, 800)  # 2560 x 1600 pixels at scale 2
CONFIGURATION = f"""output {OUTPUT} mode 2560x1600 scale {OUTPUT_SCALE}
xwayland disable
swaynag_command -
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
"""
MODIFIERS = {"alt": "alt", "ctrl": "ctrl", "shift": "shift"}
# wtype makes a new virtual keyboard at each call; keys sent before the compositor has set it
# up are lost.
KEYBOARD_SETTLE_MS = 500


def wtype_keys(key):
    """wtype's options for one xdotool key name such as "alt+a", "ctrl+a", "Return"."""
    *modifiers, name = key.split("+")
    options = []
    for modifier in modifiers:
        options += ["-M", MODIFIERS[modifier.lower()]]
    options += ["-k", name]
    for modifier in reversed(modifiers):
        options += ["-m", MODIFIERS[modifier.lower()]]
    return options


class SwaySession(Session):
    """Attributes beyond Session's: ``as_user`` (the command that runs a process as the
    session's user: setpriv as root, nothing otherwise), ``ipc_socket`` (sway's),
    ``reachable_folder`` (the folder of the session's own beside it that holds the session
    folder and the program's copy when the session user cannot reach them where they were;
    None otherwise)."""

    def __init__(self, program=None):
        super().__init__(program)
        self.as_user = []
        if os.geteuid() == 0:
            # keep: the signal that processes.py sets for the test's death, which a change of
            # user would clear.
            self.as_user = ["setpriv", f"--reuid={SECOND_USER}", f"--regid={SECOND_USER}",
                            "--clear-groups", "--pdeathsig", "keep"]
        self.ipc_socket = None
        self.reachable_folder = None
        self._prepare_folder()

    def _prepare_folder(self):
        """The session folder given to the session's user, and the environment for Wayland."""
        if self.as_user:
            for folder, _, files in os.walk(self.folder):
                for path in [folder] + [os.path.join(folder, name) for name in files]:
                    os.chown(path, SECOND_USER, SECOND_USER)
        self.environment.pop("DISPLAY", None)
        self.environment.update(QT_QPA_PLATFORM="wayland")
        # Debian's Qt 6.4.2 leaves its Wayland connection's objects (libwayland-client's
        # proxies) at exit, and with them the QMimeData of the primary selection that a line
        # edit's selection set (QClipboard::setText). Their stacks end inside libQt6Core, so no
        # suppression by library name reaches them without hiding leaks of ours: a sanitizer
        # build checks addresses and undefined behaviour here, and leaks on X alone.
        self.environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [self.environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))

    def close(self):
        super().close()
        if self.reachable_folder and not os.environ.get("NUBIREKA_E2E_KEEP"):
            shutil.rmtree(self.reachable_folder, ignore_errors=True)

    def _start_server(self):
        unreachable = self.as_user and self._unreachable()
        if unreachable:
            self._move_where_reachable()
            unreachable_there = self._unreachable()
            if unreachable_there:
                raise unittest.SkipTest(
                    f"SKIPPED: sway refuses root, and the user {SECOND_USER} it runs as here "
                    f"cannot reach {unreachable}; nor, moved into "
                    f"{self.reachable_folder}, {unreachable_there}")
        configuration = os.path.join(self.folder, "sway.config")
        with open(configuration, "w") as file:
            file.write(CONFIGURATION)
        if self.as_user:
            os.chown(configuration, SECOND_USER, SECOND_USER)
        environment = dict(self.environment, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                           WLR_LIBINPUT_NO_DEVICES="1")
        with open(os.path.join(self.folder, "sway.log"), "wb") as log:
            self.server = subprocess.Popen(
                [*self.as_user, "sway", "--config", configuration], env=environment,
                cwd=self.folder, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=processes.die_cleanly_with_parent)
        runtime = self.environment["XDG_RUNTIME_DIR"]

        def sockets():
            if self.server.poll() is not None:
                raise RuntimeError("sway ended: " + self._log("sway.log"))
            names = os.listdir(runtime)
            wayland = [name for name in names if re.fullmatch(r"wayland-\d+", name)]
            ipc = [name for name in names if re.fullmatch(r"sway-ipc\..*\.sock", name)]
            return wayland and ipc and (wayland[0], os.path.join(runtime, ipc[0]))

        wayland_display, self.ipc_socket = wait_until(sockets, what="sway's sockets")
        self.environment.update(WAYLAND_DISPLAY=wayland_display, SWAYSOCK=self.ipc_socket)
        wait_until(lambda: any(output["name"] == OUTPUT and output["scale"] == OUTPUT_SCALE
                               for output in self.sway("get_outputs")),
                   what=f"sway's output {OUTPUT} at scale {OUTPUT_SCALE}")

    def _unreachable(self):
        """What of the session folder, the program and its libraries the session's user cannot
        reach, with the failure (a build tree under a folder closed to others is not
        reachable); None when it reaches them all. setpriv itself finds the program it runs
        before it gives up root's capabilities, so the program's path is tested apart, by the
        user."""
        for what, command in (
                ("the session folder " + self.folder, ["test", "-w", self.folder]),
                ("the program " + self.program_file, ["test", "-x", self.program_file]),
                ("the program's libraries", [self.program_file, "--version"])):
            result = subprocess.run([*self.as_user, *command], env=self.environment,
                                    cwd="/", capture_output=True, timeout=20,
                                    stdin=subprocess.DEVNULL)
            if result.returncode != 0:
                failure = result.stderr.decode(errors="replace").strip()
                return f"{what}: {failure}" if failure else what
        return None

    def _move_where_reachable(self):
        """Moves the session folder into a folder of the session's own beside it (root's, open
        to all for reading; the session folder in it is the session user's), beside a copy of
        the program, which is run from then on. The program links no library of the build
        tree, so the copy runs as the built one does."""
        self.reachable_folder = tempfile.mkdtemp(prefix="sway-",
                                                 dir=os.path.dirname(self.folder))
        os.chmod(self.reachable_folder, 0o755)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder = tempfile.mkdtemp(prefix="e2e-", dir=self.reachable_folder)
        self.environment = self._private_environment()
        self._prepare_folder()
        copy = os.path.join(self.reachable_folder, os.path.basename(self.program_file))
        shutil.copy(self.program_file, copy)
        os.chmod(copy, 0o755)
        self.program_file = copy

    # -- what Session does through X, done through sway -------------------------------------

    def start_program(self, arguments=(), launcher=(), **options):
        return super().start_program(arguments, launcher=[*self.as_user, *launcher], **options)

    def run(self, *command, timeout=20, check=True):
        """Runs a Wayland client (swaymsg, wtype, grim) as the session's user."""
        return super().run(*self.as_user, *command, timeout=timeout, check=check)

    def sway(self, message_type):
        """The answer to one of sway's IPC requests ("get_tree", "get_outputs"), parsed."""
        return json.loads(self.run("swaymsg", "--raw", "--type", message_type))

    def windows(self):
        """Every window of the tree: its con id, name, rectangle (x, y, width, height, in
        points) and whether it has the focus."""
        found = []

        def visit(node):
            if node.get("pid"):
                rect = node["rect"]
                found.append({"id": node["id"], "name": node.get("name"),
                              "rect": (rect["x"], rect["y"], rect["width"], rect["height"]),
                              "focused": node["focused"], "visible": node.get("visible")})
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)
        visit(self.sway("get_tree"))
        return found

    def find_windows(self, name, visible=True):
        return [window["id"] for window in self.windows()
                if window["name"] == name and (window["visible"] or not visible)]

    def window_geometry(self, window):
        return next(found["rect"] for found in self.windows() if found["id"] == window)

    def focused_window(self):
        return next((found["id"] for found in self.windows() if found["focused"]), None)

    def focus(self, window):
        def focused():
            if self.focused_window() != window:
                self.run("swaymsg", f"[con_id={window}]", "focus", check=False)
            return self.focused_window() == window
        wait_until(focused, 15, what=f"the keyboard focus on window {window}")

    def key(self, *keys, delay_ms=30):
        options = ["-s", str(KEYBOARD_SETTLE_MS)]
        for key in keys:
            options += wtype_keys(key) + ["-s", str(delay_ms)]
        self.run("wtype", *options)

    def type(self, text, delay_ms=60):
        self.run("wtype", "-s", str(KEYBOARD_SETTLE_MS), "-d", str(delay_ms), "--", text)

    def output_screenshot(self, rectangle):
        """The output's own pixels of a rectangle given in points (x, y, width, height)."""
        x, y, width, height = rectangle
        data = subprocess.run(
            [*self.as_user, "grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"],
            env=self.environment, capture_output=True, check=True, timeout=20,
            stdin=subprocess.DEVNULL).stdout
        return Image.from_ppm_data(data)

    def _capture(self, window):
        """The window at one pixel per point: the top-left pixel of each block of the output's
        pixels that makes one point."""
        rectangle = (0, 0, *OUTPUT_POINTS) if window == "root" else self.window_geometry(window)
        shot = self.output_screenshot(rectangle)
        width, height = rectangle[2], rectangle[3]
        rgb = bytearray(width * height * 3)
        stride = shot.width * 3
        for y in range(height):
            row = shot.rgb[y * OUTPUT_SCALE * stride:(y * OUTPUT_SCALE + 1) * stride]
            for channel in range(3):
                rgb[y * width * 3 + channel:(y + 1) * width * 3:3] = \
                    row[channel::3 * OUTPUT_SCALE][:width]
        return Image(width, height, bytes(rgb))
