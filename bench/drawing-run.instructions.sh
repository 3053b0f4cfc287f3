#!/usr/bin/env bash
# Instructions per drawing run against its floor, counted by callgrind: steadier than times on a
# loaded machine. DrawStereogram and BareLoop (the floor's loop) each run as often as Google
# Benchmark decides within the time given; the count per call is their inclusive count divided
# by their calls, so the first run's one-time costs (the progress bar's first font) are shared out.
# Usage: bash bench/drawing-run.instructions.sh build
set -euo pipefail
build=${1:-build}
program=$(realpath "$build/bench/drawing_run_bench")
[ -x "$program" ] || { echo "no benchmark at $program: build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed: no instruction counts" >&2; exit 0; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch" QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Inclusive instructions per call of the function named $2 in the profile $1: callgrind_annotate
# prints each function as a block, its callers ("<", with their call counts) above its own line
# ("*", with its inclusive count).
per_call() {
    callgrind_annotate --inclusive=yes --tree=caller "$1" 2>/dev/null | python3 -c '
import re, sys
name, calls, found = sys.argv[1], 0, None
for line in sys.stdin:
    if not line.strip():
        calls = 0
    elif re.match(r"\s*[\d,]+ \(.*\)\s+<\s", line) and re.search(r"\((\d+)x\)", line):
        calls += int(re.search(r"\((\d+)x\)", line).group(1))
    elif re.match(r"\s*[\d,]+ \(.*\)\s+\*\s", line) and name in line and calls and not found:
        found = int(line.split()[0].replace(",", "")) // calls
print(found or 0)
' "$2"
}

for benchmark in DrawingRun BareLoopFloor; do
    valgrind --tool=callgrind --callgrind-out-file="$scratch/$benchmark.out" "$program" \
        --benchmark_filter="^$benchmark\$" --benchmark_min_time=0.3 >/dev/null 2>&1
done
run=$(per_call "$scratch/DrawingRun.out" "DrawStereogram(")
floor=$(per_call "$scratch/BareLoopFloor.out" "(anonymous namespace)::BareLoop(")
echo "instructions per drawing run: DrawStereogram $run, its floor BareLoop $floor"
python3 -c "print(f'ratio {$run / $floor:.2f}')"
