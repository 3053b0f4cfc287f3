#!/usr/bin/env bash
# Starts the built program on the user's display.
set -euo pipefail
program=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "nubireka needs a graphical display, and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session (or set DISPLAY to a running X server)." >&2
    exit 1
fi
exec "$program"
