#!/usr/bin/env bash
# Start-up time of the built program: from starting the process until the X server maps its
# main window, on an Xvfb of our own. One warm-up start, then the median of ten, in ms.
# Usage: bash bench/startup.timing.sh build
set -euo pipefail
build=${1:-build}
program=$(realpath "$build/nubireka")
runs=${STARTUP_RUNS:-10}
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }

scratch=$(mktemp -d)
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes its display number to the given descriptor once it accepts clients.
exec {display_fd}>"$scratch/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    >"$scratch/xvfb.log" 2>&1 &
server=$!
exec {display_fd}>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
export DISPLAY=":$(tr -d '\n' <"$scratch/display")"

mkdir -p "$scratch/home" && mkdir -m 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
unset QT_ENABLE_HIGHDPI_SCALING WAYLAND_DISPLAY

# Listens on the root window for the program's top-level window being mapped (MapNotify),
# so the time is taken when the server maps it, not at the next poll.
/usr/bin/python3 - "$program" "$runs" <<'PYTHON'
import ctypes, os, select, signal, statistics, subprocess, sys, time

program, runs = sys.argv[1], int(sys.argv[2])
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]

class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]

MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK = 19, 1 << 19
connection = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
xlib.XSelectInput(connection, xlib.XDefaultRootWindow(connection), SUBSTRUCTURE_NOTIFY_MASK)
xlib.XSync(connection, 0)

def next_map(deadline):
    event = Event()
    while time.monotonic() < deadline:
        while xlib.XPending(connection):
            xlib.XNextEvent(connection, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.map.override_redirect:
                return time.monotonic()
        select.select([xlib.XConnectionNumber(connection)], [], [], 0.5)
    raise SystemExit("the program's window was not mapped within 30 s")

def one_start():
    started = time.monotonic()
    process = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        return (next_map(started + 30) - started) * 1000
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(10)

one_start()  # warm-up: file and font caches
times = [one_start() for _ in range(runs)]
print("start-up to window mapped, ms:", " ".join(f"{t:.0f}" for t in times))
print(f"median {statistics.median(times):.1f} ms over {runs} starts")
PYTHON
