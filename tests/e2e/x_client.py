"""What an X client does that xdotool does not do well, through libX11 with ctypes.

``KeyboardMap(display).bind(text)`` gives every character of ``text`` that no key produces a
spare key of its own, for good, before the text is typed. ``send_delete_window(display,
window)`` asks a window to close as a window manager's close box does (WM_DELETE_WINDOW of
WM_PROTOCOLS). ``RootWindowEvents(display)`` hears of every window made, mapped or destroyed
on the screen from its start on. Each opens a connection of its own and raises RuntimeError
when the display cannot be opened.
"""

import ctypes
import functools
import select
import time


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
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_ClientMessage)]
    return xlib


def _open(display):
    connection = _xlib().XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    return connection


class KeyboardMap:
    """The X server's key map, to give characters that no key produces a spare key of
    their own before they are typed. xdotool would bind each one for the moment of its key
    press only, and a client that reads the new map a little later (Qt does) then sees the
    press on a key without a symbol and types nothing."""

    NO_SYMBOL = 0

    def __init__(self, display):
        self.xlib = _xlib()
        self.connection = _open(display)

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


def send_delete_window(display, window):
    xlib = _xlib()
    connection = _open(display)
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


class RootWindowEvents:
    """The notifications of the root window's children (SubstructureNotify), selected before
    the constructor returns: nothing made on the screen after that is missed."""

    NAMES = {16: "CreateNotify", 17: "DestroyNotify", 18: "UnmapNotify", 19: "MapNotify"}
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.xlib = _xlib()
        self.connection = _open(display)
        self.received = []
        root = self.xlib.XDefaultRootWindow(self.connection)
        self.xlib.XSelectInput(self.connection, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.xlib.XSync(self.connection, 0)

    def close(self):
        self.xlib.XCloseDisplay(self.connection)

    def names(self):
        """The names of the notifications received so far (those this class names), in order;
        every one the server sent before this call is among them."""
        self.xlib.XSync(self.connection, 0)
        event = _ClientMessage()
        while self.xlib.XPending(self.connection):
            self.xlib.XNextEvent(self.connection, ctypes.byref(event))
            if event.type in self.NAMES:
                self.received.append(self.NAMES[event.type])
        return list(self.received)


class _MapEvent(ctypes.Structure):
    """The head of Xlib's XMapEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class WindowMaps(RootWindowEvents):
    """The top-level windows the X server maps, as it reports them (MapNotify on the root
    window), from the constructor's return on: ``next_mapped(timeout)`` waits for the next one
    that is no override-redirect window (no menu or tooltip) and returns the time.monotonic()
    at which its report was read and the window's id; TimeoutError when none comes."""

    MAP_NOTIFY = 19

    def __init__(self, display):
        super().__init__(display)
        self.socket = self.xlib.XConnectionNumber(ctypes.c_void_p(self.connection))

    def next_mapped(self, timeout):
        deadline = time.monotonic() + timeout
        event = _ClientMessage()  # as large as any event
        while True:
            while self.xlib.XPending(self.connection):
                self.xlib.XNextEvent(self.connection, event)
                mapped = ctypes.cast(ctypes.pointer(event), ctypes.POINTER(_MapEvent)).contents
                if mapped.type == self.MAP_NOTIFY and not mapped.override_redirect:
                    return time.monotonic(), mapped.window
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"no window was mapped within {timeout:.0f} s")
            select.select([self.socket], [], [], remaining)
