#!/usr/bin/env bash
# Start-up time and peak memory of the built program against two floors, on one Xvfb of our own:
# a bare Qt Widgets window, and the bare window showing the main window's texts in the same faces
# (what showing those texts costs any window). Time: from starting the process until the X server
# maps its top-level window (MapNotify), the three programs started in turn, one warm-up start
# each, then the median of STARTUP_RUNS (9) starts each. Memory: VmHWM of each, a floor's once it
# shows its painted ground, the program's once a pattern check and a drawing run (Alt+A, Alt+D)
# have ended and the window shows the picture. Prints the medians and the ratios to each floor.
# Usage: bash bench/startup.timing.sh build
set -euo pipefail
build=${1:-build}
runs=${STARTUP_RUNS:-9}
# The bare window is built here, with the build's own compiler and flags.
cmake --build "$build" --target bare_qt_window bare_text_window nubireka >/dev/null
# STARTUP_PROGRAM: another build of the program to measure, for a before-and-after comparison.
program=$(realpath "${STARTUP_PROGRAM:-$build/nubireka}")
bare=$(realpath "$build/bench/bare_qt_window")
text=$(realpath "$build/bench/bare_text_window")

scratch=$(mktemp -d)
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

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
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_ENABLE_HIGHDPI_SCALING WAYLAND_DISPLAY

/usr/bin/python3 - "$program" "$bare" "$text" "$runs" <<'PYTHON'
import ctypes, os, select, signal, statistics, subprocess, sys, time

program, bare, text, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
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
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]

class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]

class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]

MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK, Z_PIXMAP, ALL_PLANES = 19, 1 << 19, 2, (1 << 64) - 1
connection = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
root = xlib.XDefaultRootWindow(connection)
xlib.XSelectInput(connection, root, SUBSTRUCTURE_NOTIFY_MASK)
xlib.XSync(connection, 0)

def next_event(deadline, wanted, what):
    event = Event()
    while time.monotonic() < deadline:
        while xlib.XPending(connection):
            xlib.XNextEvent(connection, ctypes.byref(event))
            if wanted(event):
                return time.monotonic(), event
        select.select([xlib.XConnectionNumber(connection)], [], [], 0.5)
    raise SystemExit(f"{what} did not happen within 60 s")

def mapped(event):
    return event.type == MAP_NOTIFY and not event.map.override_redirect

def start(path):
    return subprocess.Popen([path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)

def end(process):
    os.killpg(process.pid, signal.SIGTERM)
    process.wait(10)

def start_up_ms(path):
    started = time.monotonic()
    process = start(path)
    try:
        when, _ = next_event(started + 60, mapped, "mapping the window")
        return (when - started) * 1000
    finally:
        end(process)

def pixels(window, left, top, width, height):
    """The window's pixels in the rectangle as (red, green, blue) rows, from the X server."""
    image = xlib.XGetImage(connection, window, left, top, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    try:
        return [[((value := xlib.XGetPixel(image, x, y)) >> 16 & 0xFF, value >> 8 & 0xFF,
                  value & 0xFF) for x in range(width)] for y in range(height)]
    finally:
        xlib.XDestroyImage(image)

def wait_for_pixels(window, rectangle, condition, what):
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        shown = pixels(window, *rectangle)
        if shown and condition(shown):
            return
        time.sleep(0.01)
    raise SystemExit(f"{what} did not show within 60 s")

def painted_background(shown):
    # One flat grey: the window has painted itself over whatever the server showed before.
    colours = {colour for row in shown for colour in row}
    return len(colours) == 1 and next(iter(colours)) not in ((0, 0, 0), (255, 255, 255))

# In the window's client area: the image area at (16, 40), the guide dots' centres at (305, 405)
# and (405, 405) of the picture.
GUIDE_DOTS = (16 + 305, 40 + 405, 101, 1)
DOT_FIELD = (16 + 100, 40 + 200, 20, 20)

def picture_shown(window):
    # The run has ended and the window repainted: both guide dots black, and coloured dots in the
    # picture, which neither a blank nor a pattern preview has.
    wait_for_pixels(window, GUIDE_DOTS, lambda row: row[0][0] == row[0][100] == (0, 0, 0),
                    "the guide dots")
    coloured = lambda shown: sum(len({*colour}) > 1 for row in shown for colour in row) >= 50
    wait_for_pixels(window, DOT_FIELD, coloured, "the picture's dots")

def peak_memory_kib(process):
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise SystemExit("no VmHWM in /proc/PID/status")

def peak_memory_after(path, keys):
    process = start(path)
    try:
        _, event = next_event(time.monotonic() + 60, mapped, "mapping the window")
        window = event.map.window
        if keys:
            for key in keys:
                subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", key],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            picture_shown(window)
        else:
            wait_for_pixels(window, (100, 100, 4, 4), painted_background, "the window's ground")
        return peak_memory_kib(process)
    finally:
        end(process)

floors = (("bare window", bare), ("text window", text))
programs = [path for _, path in floors] + [program]
for path in programs:
    start_up_ms(path)  # warm-up: file and font caches
times = {path: [] for path in programs}
for run in range(runs):
    # In turn, and which of them goes first turns too.
    for path in programs[run % 3:] + programs[:run % 3]:
        times[path].append(start_up_ms(path))
memory = {path: [] for path in programs}
for _ in range(3):
    for _, path in floors:
        memory[path].append(peak_memory_after(path, []))
    memory[program].append(peak_memory_after(program, ["alt+a", "alt+d"]))

for name, path in floors + (("program", program),):
    print(f"{name:12} start-up to window mapped, ms:", " ".join(f"{t:.0f}" for t in times[path]))
time_median = {path: statistics.median(times[path]) for path in programs}
memory_median = {path: statistics.median(memory[path]) / 1024 for path in programs}
print(f"start-up median over {runs} starts: program {time_median[program]:.1f} ms, " +
      ", ".join(f"{name} {time_median[path]:.1f} ms (ratio {time_median[program] / time_median[path]:.2f})"
                for name, path in floors))
print(f"peak memory (VmHWM) median of 3: program {memory_median[program]:.1f} MiB after a pattern "
      "check and a drawing run, " +
      ", ".join(f"{name} {memory_median[path]:.1f} MiB (ratio {memory_median[program] / memory_median[path]:.2f})"
                for name, path in floors))
PYTHON
