"""Start-up time and peak memory of the program against its two floors, on one X server.

Time: from spawning a process until the X server maps its top-level window (MapNotify), the
three programs started in turn (and which goes first turns too), one warm-up start each, then
the median of RUNS starts each. Memory: VmHWM, a floor's once it shows its painted ground, the
program's once a pattern check and a drawing run (Alt+A, Alt+D) have ended and the window shows
the picture; the median of three. Prints the medians and the program's ratio to each floor.

Usage: python3 startup_timing.py PROGRAM BARE_WINDOW TEXT_WINDOW RUNS
"""

import statistics
import sys

from program_starts import ProgramStarts
import main_window  # noqa: E402 (found through program_starts' path)
import processes  # noqa: E402

MEMORY_RUNS = 3


def start_up_ms(starts, path):
    spawned, process = starts.start([path])
    try:
        mapped, _ = starts.wait_mapped()
        return (mapped - spawned) * 1000
    finally:
        starts.stop(process)


def painted_ground(shot):
    # One flat grey: the window has painted itself over whatever the server showed before.
    colours = {shot.pixel(x, y) for x in range(100, 104) for y in range(100, 104)}
    return len(colours) == 1 and next(iter(colours)) not in ((0, 0, 0), (255, 255, 255))


def peak_memory_kib(process):
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM in /proc/PID/status")


def peak_memory_after(starts, path, keys):
    _, process = starts.start([path])
    try:
        _, window = starts.wait_mapped()
        session = starts.session
        if keys:
            session.focus(window)
            session.key(*keys)
            main_window.wait_for_picture(session, window)
        else:
            session.wait_for_shot(window, painted_ground, "the window's ground")
        return peak_memory_kib(process)
    finally:
        starts.stop(process)


def main(program, bare, text, runs):
    floors = (("bare window", bare), ("text window", text))
    programs = [path for _, path in floors] + [program]
    with ProgramStarts(program) as starts:
        for path in programs:
            start_up_ms(starts, path)  # warm-up: file and font caches
        times = {path: [] for path in programs}
        for run in range(runs):
            for path in programs[run % 3:] + programs[:run % 3]:
                times[path].append(start_up_ms(starts, path))
        memory = {path: [] for path in programs}
        for _ in range(MEMORY_RUNS):
            for _, path in floors:
                memory[path].append(peak_memory_after(starts, path, []))
            memory[program].append(peak_memory_after(starts, program, ["alt+a", "alt+d"]))

    for name, path in floors + (("program", program),):
        print(f"{name:12} start-up to window mapped, ms:",
              " ".join(f"{t:.0f}" for t in times[path]))
    time_median = {path: statistics.median(times[path]) for path in programs}
    memory_median = {path: statistics.median(memory[path]) / 1024 for path in programs}
    print(f"start-up median over {runs} starts: program {time_median[program]:.1f} ms, " +
          ", ".join(f"{name} {time_median[path]:.1f} ms "
                    f"(ratio {time_median[program] / time_median[path]:.2f})"
                    for name, path in floors))
    print(f"peak memory (VmHWM) median of {MEMORY_RUNS}: program {memory_median[program]:.1f} MiB "
          "after a pattern check and a drawing run, " +
          ", ".join(f"{name} {memory_median[path]:.1f} MiB "
                    f"(ratio {memory_median[program] / memory_median[path]:.2f}, "
                    f"{memory_median[program] - memory_median[path]:+.1f} MiB)"
                    for name, path in floors))


if __name__ == "__main__":
    processes.close_on_termination()
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
