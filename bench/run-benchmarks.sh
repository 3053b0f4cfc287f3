#!/usr/bin/env bash
# Runs every benchmark program of the build on the headless platform, then the instruction
# counts and the timing scripts. Qt's runtime folder is one of our own, removed at the end.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$runtime"
export DBUS_SESSION_BUS_ADDRESS=disabled:
for program in "$build"/bench/*_bench; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
for script in "$here"/*.instructions.sh "$here"/*.timing.sh; do
    [ -f "$script" ] || continue
    echo "== $(basename "$script")"
    bash "$script" "$build"
done
