"""End-to-end harness: the built program in a real X server, driven by real input events.

A test opens a ``Session``, which starts its own Xvfb on a free display (``-displayfd``) and
keeps everything in its own temporary folder; ``start_program`` starts the built program in
that display with a private HOME, so no two tests share any state. Input goes through
xdotool (XTEST events, as a keyboard and a mouse make them), screenshots through ImageMagick's
``import``. Closing the session (unittest does, for a session entered with ``enterContext``)
stops everything it started, also when a test fails; processes started here also die with the
test process should it be killed.

    from harness import Session, main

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

import atexit
import ctypes
import functools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

MAIN_WINDOW_NAME = "ヌビレカ"
SCREEN = "1280x1024x24"
DEFAULT_TIMEOUT = 20.0

_program_path = os.environ.get("NUBIREKA_PROGRAM")
_live_sessions = []


def program_path():
    """The program under test: the first command-line argument given to ``main``, or the
    environment variable NUBIREKA_PROGRAM."""
    if not _program_path:
        raise RuntimeError("no program given: pass its path as the first argument "
                           "or set NUBIREKA_PROGRAM")
    return _program_path


def main():
    """Runs the calling test file with unittest, after taking the program's path from the
    first command-line argument (CTest passes $<TARGET_FILE:nubireka>)."""
    global _program_path
    arguments = sys.argv[1:]
    if arguments and not arguments[0].startswith("-"):
        _program_path = os.path.abspath(arguments.pop(0))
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


def _die_with_parent(signal_number=signal.SIGKILL):
    """Runs in a child before exec: its own process group, and the signal when the test
    process dies, so that a killed test (a CTest timeout) leaves nothing behind."""
    os.setsid()
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal_number)


def _die_cleanly_with_parent():
    """As _die_with_parent, with SIGTERM: the X server then removes its lock file and socket."""
    _die_with_parent(signal.SIGTERM)


def _stop(process, grace=3.0):
    """Stops a process started with _die_with_parent and everything in its group."""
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


def _stop_live_sessions(*_):
    for session in list(_live_sessions):
        session.close()


def _on_termination(signum, _frame):
    _stop_live_sessions()
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)


atexit.register(_stop_live_sessions)
for _signal in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(_signal, _on_termination)


class _ClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                ("padding", ctypes.c_long * 12)]


@functools.cache
def _xlib():
    """libX11 with the prototypes of the calls made here."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int)]
    xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int)]
    xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_ClientMessage)]
    return xlib


class _KeyboardMap:
    """The X server's key map, to give characters that no key produces a spare key of
    their own before they are typed. xdotool would bind each one for the moment of its key
    press only, and a client that reads the new map a little later (Qt does) then sees the
    press on a key without a symbol and types nothing."""

    NO_SYMBOL = 0

    def __init__(self, display):
        self.xlib = _xlib()
        self.connection = self.xlib.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError(f"cannot open display {display}")

    def close(self):
        self.xlib.XCloseDisplay(self.connection)

    @staticmethod
    def keysym_of(character):
        code = ord(character)
        return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 + code

    def bind(self, characters):
        """Puts every character that no key produces on a key without symbols."""
        lowest, highest = ctypes.c_int(), ctypes.c_int()
        self.xlib.XDisplayKeycodes(self.connection, lowest, highest)
        count = highest.value - lowest.value + 1
        per_key = ctypes.c_int()
        table = self.xlib.XGetKeyboardMapping(self.connection, lowest.value, count, per_key)
        width = per_key.value
        try:
            present = {table[i] for i in range(count * width)}
            spare = [lowest.value + key for key in range(count)
                     if all(table[key * width + level] == self.NO_SYMBOL
                            for level in range(width))]
        finally:
            self.xlib.XFree(table)
        missing = sorted({self.keysym_of(c) for c in characters} - present)
        if len(missing) > len(spare):
            raise RuntimeError(f"no spare keys left for {len(missing)} characters")
        for keysym, keycode in zip(missing, spare):
            symbols = (ctypes.c_ulong * width)(*([keysym, keysym] + [0] * (width - 2)))
            self.xlib.XChangeKeyboardMapping(self.connection, keycode, width, symbols, 1)
        self.xlib.XSync(self.connection, 0)


class Image:
    """An RGB screenshot: ``width``, ``height``, ``pixel(x, y)`` -> (r, g, b), and a few
    counts over rectangles (x, y, width, height; None for the whole image)."""

    def __init__(self, width, height, rgb, path=None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @classmethod
    def from_ppm(cls, path):
        with open(path, "rb") as file:
            return cls.from_ppm_data(file.read(), path)

    @classmethod
    def from_ppm_data(cls, data, path=None):
        """An 8-bit binary PPM held in memory; ``path`` is the file it came from, if any."""
        fields, at = [], 0
        while len(fields) < 4:  # magic, width, height, maxval, with comments between
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        source = path or "screenshot"
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{source}: not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        rgb = data[at + 1:at + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise ValueError(f"{source}: pixel data cut short")
        return cls(width, height, rgb, path)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.rgb[at], self.rgb[at + 1], self.rgb[at + 2]

    def crop(self, x, y, width, height):
        """The rectangle as an image of its own (pixel (0, 0) is (x, y) here)."""
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def points(self, where, rectangle=None):
        """Every (x, y) in the rectangle whose colour satisfies ``where((r, g, b))``."""
        x0, y0, width, height = rectangle or (0, 0, self.width, self.height)
        found = []
        for y in range(y0, y0 + height):
            start = (y * self.width + x0) * 3
            row = self.rgb[start:start + width * 3]
            found.extend((x0 + dx, y)
                         for dx, colour in enumerate(zip(row[0::3], row[1::3], row[2::3]))
                         if where(colour))
        return found

    def count(self, where, rectangle=None):
        return len(self.points(where, rectangle))

    def bounding_box(self, where, rectangle=None):
        """(left, top, right, bottom), inclusive, of the matching pixels, or None."""
        found = self.points(where, rectangle)
        if not found:
            return None
        xs = [x for x, _ in found]
        ys = [y for _, y in found]
        return min(xs), min(ys), max(xs), max(ys)


def _send_delete_window(display, window):
    xlib = _xlib()
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        client_message = 33
        message = _ClientMessage(type=client_message, window=window, format=32,
                                 message_type=xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0))
        message.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(message)):
            raise RuntimeError("XSendEvent refused the close request")
        xlib.XSync(connection, 0)
    finally:
        xlib.XCloseDisplay(connection)


def is_dark(colour, below=100):
    """Text ink: every channel well below the grey of the window's faces."""
    return max(colour) < below


def is_white(colour):
    return colour == (255, 255, 255)


def is_black(colour):
    return colour == (0, 0, 0)


def font_file(family):
    """The font file fontconfig picks for a family name."""
    result = subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True,
                            check=True, stdin=subprocess.DEVNULL)
    return result.stdout.decode()


def text_ink_size(text, family, pixels, folder):
    """(width, height) of the dark pixels of ``text`` in ``family`` at ``pixels`` high,
    rendered by ImageMagick (FreeType) black on white: what a caption's ink should measure
    in a screenshot, independently of the program's own text drawing."""
    key = (text, family, pixels)
    if key not in _text_ink_sizes:
        _text_ink_sizes[key] = _rendered_ink_size(text, family, pixels, folder)
    return _text_ink_sizes[key]


_text_ink_sizes = {}


def _rendered_ink_size(text, family, pixels, folder):
    path = os.path.join(folder, "reference-text.ppm")
    subprocess.run(["convert", "-density", "72", "-font", font_file(family), "-pointsize",
                    str(pixels), "label:" + text, "-depth", "8", path],
                   check=True, capture_output=True, stdin=subprocess.DEVNULL)
    box = Image.from_ppm(path).bounding_box(is_dark)
    if box is None:
        return 0, 0
    return box[2] - box[0] + 1, box[3] - box[1] + 1


class Session:
    """One Xvfb with the program in it. Attributes: ``display`` (":N"), ``folder`` (the
    session's own temporary folder, removed at the end unless NUBIREKA_E2E_KEEP is set),
    ``environment`` (what the program and the X tools run with), ``program`` (the running
    program's Popen or None)."""

    def __init__(self, program=None, screen=SCREEN):
        self.program_file = program or program_path()
        self.screen = screen
        # CTest gives a folder in the build tree, so that a killed test leaves nothing in /tmp.
        self.folder = tempfile.mkdtemp(prefix="nubireka-e2e-",
                                       dir=os.environ.get("NUBIREKA_E2E_SESSIONS"))
        self.display = None
        self.server = None
        self.program = None
        self.shots = 0
        self.environment = self._private_environment()

    # -- life cycle ------------------------------------------------------------------------

    def __enter__(self):
        _live_sessions.append(self)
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
        _stop(self.program)
        _stop(self.server)
        self.program = self.server = None
        if self in _live_sessions:
            _live_sessions.remove(self)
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
                 "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=_die_cleanly_with_parent)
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
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=_die_with_parent)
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
        _stop(self.program)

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
        _send_delete_window(self.display, window)

    # -- input -----------------------------------------------------------------------------

    def key(self, *keys, delay_ms=30):
        """Presses and releases each key in turn: xdotool names such as "Tab", "shift+Tab",
        "alt+a", "space", "Return", "Escape"."""
        self.run("xdotool", "key", "--delay", str(delay_ms), *keys)

    def type(self, text, delay_ms=60):
        """Types the text with real key events (any Unicode character, Japanese included)."""
        keyboard = _KeyboardMap(self.display)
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
        """A screenshot held in memory only."""
        result = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                env=self.environment, capture_output=True,
                                timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise RuntimeError(f"import of window {window} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return Image.from_ppm_data(result.stdout)

    def _saved(self, image, name):
        """Writes the screenshot into the session folder, for keep() and for a look at a
        kept folder after a failed run."""
        self.shots += 1
        image.path = os.path.join(self.folder, f"{name or 'shot'}-{self.shots:03}.ppm")
        with open(image.path, "wb") as file:
            file.write(b"P6 %d %d 255\n" % (image.width, image.height) + image.rgb)
        return image

    def keep(self, image, name):
        """Copies a screenshot out of the session folder to NUBIREKA_E2E_ARTIFACTS (if set),
        for a look after a failed run."""
        target = os.environ.get("NUBIREKA_E2E_ARTIFACTS")
        if target and image.path:
            os.makedirs(target, exist_ok=True)
            shutil.copy(image.path, os.path.join(target, name + ".ppm"))
