#!/usr/bin/env bash
# Start-up time and peak memory of the built program against two floors, on one Xvfb of our own:
# a bare Qt Widgets window, and the bare window showing the main window's texts in the same faces
# (what showing those texts costs any window). startup_timing.py says how each is taken.
# STARTUP_RUNS: starts of each program to take the median of (9); STARTUP_PROGRAM: another build
# of the program to measure, for a before-and-after comparison.
# Usage: bash bench/startup.timing.sh build
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The floors are built here, with the build's own compiler and flags.
cmake --build "$build" --target bare_qt_window bare_text_window nubireka >/dev/null
program=$(realpath "${STARTUP_PROGRAM:-$build/nubireka}")
exec /usr/bin/python3 -B "$here/startup_timing.py" "$program" "$(realpath "$build/bench/bare_qt_window")" \
    "$(realpath "$build/bench/bare_text_window")" "${STARTUP_RUNS:-9}"
