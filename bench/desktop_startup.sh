#!/usr/bin/env bash
# Start-up to the window that stays (and how often a window was mapped on the
# way), CPU for one sideways slide and peak memory, beside another sliding
# puzzle (sgt-fifteen), on one private virtual X server; see
# bench/desktop_window.py.
#   bench/desktop_startup.sh [path/to/tessera] [runs]
set -euo pipefail
here="$(dirname "$0")"
args=(--runs "${2:-5}")
[ -z "${1:-}" ] || args+=("$1")
exec /usr/bin/python3 "$here/desktop_window.py" "${args[@]}"
