#!/usr/bin/env bash
# Instructions from spawn to the window mapped, counted by callgrind, of the built program against
# the two floors of startup.timing.sh, on one Xvfb of our own; startup_instructions.py says how.
# STARTUP_PROGRAM: another build of the program to count, for a before-and-after comparison.
# Usage: bash bench/startup.instructions.sh build
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is not installed: no instruction counts" >&2; exit 0; }
cmake --build "$build" --target bare_qt_window bare_text_window nubireka >/dev/null
program=$(realpath "${STARTUP_PROGRAM:-$build/nubireka}")
exec /usr/bin/python3 -B "$here/startup_instructions.py" "$program" \
    "$(realpath "$build/bench/bare_qt_window")" "$(realpath "$build/bench/bare_text_window")"
