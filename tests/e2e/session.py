"""One Xvfb with the program in it: the ``Session`` every end-to-end test works through.

A test opens a ``Session``, which starts its own Xvfb on a free display (``-displayfd``) and
keeps everything in its own folder (NUBIREKA_E2E_SESSIONS, a short folder); ``start_program``
starts the program in that display with a private HOME and no D-Bus session bus, so no two
tests share any state and none reaches the user's desktop session. Input goes through xdotool
(XTEST events, as a keyboard and a mouse make them), screenshots through ImageMagick's
``import`` (screenshots.py). Closing the session (unittest does, for a session entered with
``enterContext``) stops everything it started, also when a test fails; what it started also
dies with the test process should it be killed (processes.py). When NUBIREKA_DISPLAY_LOG names
a file, the lock file and socket of every X server started are noted in it (``log_display``),
so that CI can check what the run's X servers left.

    from session import Session, main

    class WindowTest(unittest.TestCase):
        def setUp(self):
            self.session = self.enterContext(Session())

        def test_closes(self):
            self.session.start_program()
            self.session.key("alt+c")
            self.assertEqual(self.session.wait_exit(), 0)

    if __name__ == "__main__":
        main()  # takes the program's path from the command line, then runs unittest

See README.md next to this file for the whole interface.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import processes
from display_log import log_display
from screenshots import capture
from x_client import KeyboardMap, send_delete_window

MAIN_WINDOW_NAME = "ヌビレカ"
SCREEN = "1280x1024x24"
DEFAULT_TIMEOUT = 20.0

_program_path = os.environ.get("NUBIREKA_PROGRAM")


def program_path():
    """The program under test: the first command-line argument given to ``main``, or the
    environment variable NUBIREKA_PROGRAM."""
    if not _program_path:
        raise RuntimeError("no program given: pass its path as the first argument "
                           "or set NUBIREKA_PROGRAM")
    return _program_path


def main():
    """Runs the calling test file with unittest, after taking the program's path from the
    first command-line argument (CTest passes $<TARGET_FILE:nubireka>). Sessions still open
    when the test program is asked to end are closed."""
    global _program_path
    arguments = sys.argv[1:]
    if arguments and not arguments[0].startswith("-"):
        _program_path = os.path.abspath(arguments.pop(0))
    processes.close_on_termination()
    unittest.main(argv=[sys.argv[0]] + arguments, verbosity=2)


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.05, what="the condition"):
    """Calls ``condition`` until it returns something true and returns that; raises
    TimeoutError naming ``what`` when ``timeout`` seconds pass first."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Session:
    """One Xvfb with the program in it. Attributes: ``display`` (":N"), ``folder`` (the
    session's own temporary folder, removed at the end unless NUBIREKA_E2E_KEEP is set),
    ``environment`` (what the program and the X tools run with), ``program`` (the running
    program's Popen or None). ``screen`` is Xvfb's WIDTHxHEIGHTxDEPTH; ``server_options`` go
    to Xvfb after the others (such as "-cc", "1" for another visual class)."""

    def __init__(self, program=None, screen=SCREEN, server_options=()):
        self.program_file = program or program_path()
        self.screen = screen
        self.server_options = tuple(server_options)
        # CTest gives a short folder of the test run's own, which it removes after the last test,
        # so that a killed test leaves nothing behind. The name is short too: the runtime folder
        # in it holds the display servers' sockets, whose paths have at most 107 bytes.
        self.folder = tempfile.mkdtemp(prefix="e2e-",
                                       dir=os.environ.get("NUBIREKA_E2E_SESSIONS"))
        self.display = None
        self.server = None
        self.program = None
        self.shots = 0
        self.environment = self._private_environment()

    # -- life cycle ------------------------------------------------------------------------

    def __enter__(self):
        processes.track(self)
        try:
            self._start_server()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        """Stops the program and the X server and removes the folder. Safe to call twice."""
        processes.stop(self.program)
        processes.stop(self.server)
        self.program = self.server = None
        processes.untrack(self)
        if os.environ.get("NUBIREKA_E2E_KEEP"):
            print(f"kept {self.folder}", file=sys.stderr)
        else:
            shutil.rmtree(self.folder, ignore_errors=True)

    def _private_environment(self):
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        environment = {
            key: value for key, value in os.environ.items()
            if not key.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_"))
        }
        environment.update(
            HOME=home,
            XDG_RUNTIME_DIR=runtime,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            TMPDIR=self.folder,
            # No session bus: none of the user's, and none autolaunched that outlives the test.
            DBUS_SESSION_BUS_ADDRESS="disabled:",
            LANG="C.UTF-8",
            QT_QPA_PLATFORM="xcb",
            QT_ACCESSIBILITY="0",
            NO_AT_BRIDGE="1",
        )
        return environment

    def _start_server(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.folder, "xvfb.log"), "wb")
        try:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-dpi", "96", "-nolisten", "tcp", "-noreset", *self.server_options],
                pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=processes.die_cleanly_with_parent)
        finally:
            os.close(write_end)
            log.close()
        number = b""
        with os.fdopen(read_end, "rb") as reader:  # Xvfb writes the number once it listens
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it listened: " + self._log("xvfb.log"))
                number += chunk
        self.display = ":" + number.decode().strip()
        log_display(self.display)
        self.environment["DISPLAY"] = self.display

    def _log(self, name):
        try:
            with open(os.path.join(self.folder, name), errors="replace") as file:
                return file.read()[-2000:]
        except OSError:
            return ""

    # -- the program -----------------------------------------------------------------------

    def start_program(self, arguments=(), wait_for=MAIN_WINDOW_NAME, timeout=DEFAULT_TIMEOUT,
                      launcher=()):
        """Starts the program (its working folder is the session folder) and waits until its
        window ``wait_for`` is shown, painted (two equal screenshots of more than one colour)
        and has the keyboard focus; returns that window's id. ``wait_for=None`` returns None
        at once. ``launcher``: a command that runs the program (its path and arguments follow)
        in the same process, such as unshare. May be called again once the program ended."""
        if self.program is not None and self.program.poll() is None:
            raise RuntimeError("the program is still running")
        log = open(os.path.join(self.folder, "program.log"), "ab")
        try:
            self.program = subprocess.Popen(
                [*launcher, self.program_file, *arguments], cwd=self.folder, env=self.environment,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=processes.die_with_parent)
        finally:
            log.close()
        if wait_for is None:
            return None
        window = self.wait_window(wait_for, timeout)
        self.focus(window)
        # An unpainted window is one flat colour: few distinct byte values.
        self.wait_for_shot(window, lambda shot: len(set(shot.rgb)) > 3,
                           f"{wait_for!r} painted", "painted", timeout)
        return window

    def program_output(self):
        """What the program wrote to stdout and stderr so far (its last 2000 characters)."""
        return self._log("program.log")

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end and returns its exit code (negative: killed by that
        signal); raises TimeoutError when it is still running after ``timeout`` seconds."""
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program still runs after {timeout:.0f} s") from None

    def stop_program(self):
        """Ends the program if it still runs (SIGTERM, then SIGKILL)."""
        processes.stop(self.program)

    def is_running(self):
        return self.program is not None and self.program.poll() is None

    # -- windows ---------------------------------------------------------------------------

    def run(self, *command, timeout=DEFAULT_TIMEOUT, check=True):
        """Runs an X client (xdotool, xprop, ...) on the session's display; returns stdout."""
        result = subprocess.run(command, env=self.environment, capture_output=True,
                                timeout=timeout, stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def find_windows(self, name, visible=True):
        """Ids of the windows whose name is exactly ``name`` (mapped ones only by default)."""
        pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name) + "$"
        options = ["--onlyvisible"] if visible else []
        output = self.run("xdotool", "search", *options, "--name", pattern, check=False)
        return [int(line) for line in output.split()]

    def wait_window(self, name, timeout=DEFAULT_TIMEOUT):
        """Waits until a mapped window is named ``name``; returns its id. Fails early when
        the program ends meanwhile."""
        def found():
            if self.program is not None and self.program.poll() is not None:
                raise RuntimeError(f"the program ended ({self.program.returncode}) before "
                                   f"showing {name!r}: {self.program_output()}")
            windows = self.find_windows(name)
            return windows[0] if windows else None
        return wait_until(found, timeout, what=f"the window {name!r}")

    def window_name(self, window):
        """The window's _NET_WM_NAME as the X server holds it (UTF-8), or None."""
        output = self.run("xprop", "-id", str(window), "-notype", "_NET_WM_NAME", check=False)
        if "=" not in output:
            return None
        value = output.split("=", 1)[1].strip()
        return value[1:-1] if value.startswith('"') else value

    def window_geometry(self, window):
        """(x, y, width, height) of the window on the screen (no window manager runs, so
        this is the client area)."""
        fields = {}
        for line in self.run("xwininfo", "-id", str(window)).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus", "-f").strip())

    def focus(self, window):
        """Gives the window the keyboard focus and waits until the server reports it."""
        def focused():
            if self.focused_window() == window:
                return True
            try:
                self.run("xdotool", "windowfocus", "--sync", str(window), timeout=5, check=False)
            except subprocess.TimeoutExpired:
                pass
            return self.focused_window() == window
        wait_until(focused, 15, what=f"the keyboard focus on window {window}")

    def ask_to_close(self, window):
        """Asks the window to close as a window manager's close box (or Alt+F4) does: a
        WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol."""
        send_delete_window(self.display, window)

    # -- input -----------------------------------------------------------------------------

    def key(self, *keys, delay_ms=30):
        """Presses and releases each key in turn: xdotool names such as "Tab", "shift+Tab",
        "alt+a", "space", "Return", "Escape"."""
        self.run("xdotool", "key", "--delay", str(delay_ms), *keys)

    def type(self, text, delay_ms=60):
        """Types the text with real key events (any Unicode character, Japanese included)."""
        keyboard = KeyboardMap(self.display)
        try:
            keyboard.bind(text)
        finally:
            keyboard.close()
        self.run("xdotool", "type", "--delay", str(delay_ms), text)

    def click(self, window, x, y, button=1):
        """Moves the pointer to (x, y) of the window and clicks."""
        self.run("xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y))
        self.run("xdotool", "click", str(button))

    # -- screenshots -----------------------------------------------------------------------

    def screenshot(self, window="root", name=None):
        """Takes a screenshot of the window (an id, or "root" for the whole screen) with
        ImageMagick's import and returns it as an Image; the file stays in the session
        folder as <name>-NNN.ppm."""
        return self._saved(self._capture(window), name)

    def wait_for_shot(self, window, accept, what, name=None, timeout=DEFAULT_TIMEOUT):
        """Takes screenshots of the window until ``accept(image)`` holds for two in a row
        that are equal, so that a picture caught while it was still being put on the screen
        does not count; returns the second one, which alone is kept as a file."""
        last = None

        def settled():
            nonlocal last
            shot = self._capture(window)
            previous, last = last, shot
            return (shot if accept(shot) and previous is not None and previous.rgb == shot.rgb
                    else None)
        return self._saved(wait_until(settled, timeout, interval=0.01, what=what), name)

    def _capture(self, window):
        """A screenshot of the window (or "root"), as an Image in memory."""
        return capture(window, self.environment)

    def _saved(self, image, name):
        """Writes the screenshot into the session folder, for a look at a kept folder after a
        failed run."""
        self.shots += 1
        image.write_ppm(os.path.join(self.folder, f"{name or 'shot'}-{self.shots:03}.ppm"))
        return image
