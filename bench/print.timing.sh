#!/usr/bin/env bash
# Print timings of the built program, and of another build for a before-and-after comparison
# (PRINT_BEFORE_PROGRAM), on one Xvfb and the tests' own CUPS server: Alt+P to the dialog, Enter
# to the job at the server. print_timing.py says how each is taken. PRINT_RUNS: runs (5).
# Usage: bash bench/print.timing.sh build
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmake --build "$build" --target nubireka nubireka-print >/dev/null
programs=("$(realpath "$build/nubireka")")
if [ -n "${PRINT_BEFORE_PROGRAM:-}" ]; then
    programs=("$(realpath "$PRINT_BEFORE_PROGRAM")" "${programs[@]}")
fi
exec /usr/bin/python3 -B "$here/print_timing.py" "${PRINT_RUNS:-5}" "${programs[@]}"
