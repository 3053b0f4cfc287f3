"""Instructions from spawn until the top-level window is mapped, counted by callgrind, for the
program and its two floors on one X server: steadier than start-up times on a loaded machine.

Each program runs once under callgrind, which dumps its counts (all threads together) as the
program enters xcb_map_window, the request that maps its window; the count is that dump's
total, read once the X server has mapped the window.

Usage: python3 startup_instructions.py PROGRAM BARE_WINDOW TEXT_WINDOW
"""

import os
import sys

from program_starts import ProgramStarts
import processes  # noqa: E402

# Under callgrind a start takes some fifty times as long.
CALLGRIND_TIMEOUT = 300.0


def instructions_to_map(starts, path):
    dump = os.path.join(starts.session.folder, "callgrind." + os.path.basename(path))
    _, process = starts.start(["valgrind", "--tool=callgrind", "--dump-before=xcb_map_window",
                               f"--callgrind-out-file={dump}.%p", path])
    try:
        starts.wait_mapped(CALLGRIND_TIMEOUT)
        # The first dump (".1") holds what ran before the first map request, written before the
        # request was sent.
        with open(f"{dump}.{process.pid}.1") as counts:
            for line in counts:
                if line.startswith("totals:"):
                    return int(line.split()[1])
        raise RuntimeError(f"no totals in callgrind's dump of {path}")
    finally:
        starts.stop(process)


def main(program, bare, text):
    floors = (("bare window", bare), ("text window", text))
    with ProgramStarts(program) as starts:
        counts = {path: instructions_to_map(starts, path) for path in (bare, text, program)}
    print(f"instructions from spawn to the window mapped: program {counts[program]:,}, " +
          ", ".join(f"{name} {counts[path]:,} (ratio {counts[program] / counts[path]:.3f}, "
                    f"{(counts[program] - counts[path]) / 1e6:+.2f} M)"
                    for name, path in floors))


if __name__ == "__main__":
    processes.close_on_termination()
    main(sys.argv[1], sys.argv[2], sys.argv[3])
