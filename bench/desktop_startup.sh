#!/usr/bin/env bash
# Time from starting tessera to its window being on the screen, beside
# another sliding puzzle (sgt-fifteen), on a private virtual X server.
#   bench/desktop_startup.sh [path/to/tessera] [runs]
set -euo pipefail
source "$(dirname "$0")/desktop_common.sh"

require_tools
tessera="$(tessera_program "${1:-}")"
runs="${2:-10}"
fifteen="$(fifteen_program)"
start_virtual_display
workdir="$(mktemp -d)"

measure() {
  local label="$1" pattern="$2"
  shift 2
  local times=() run
  # One run first so both start from a warm file cache.
  for run in $(seq 0 "$runs"); do
    local start
    start="$(now_ns)"
    (cd "$workdir" && exec env "$@" >/dev/null 2>&1) &
    local pid=$!
    wait_for_window "$pattern" "$pid"
    local elapsed=$(( $(now_ns) - start ))
    stop_program "$pid"
    [ "$run" -eq 0 ] || times+=("$elapsed")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" '
    { t[NR] = $1 / 1e6; sum += t[NR] }
    END {
      median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%-14s median %7.1f ms   mean %7.1f ms   min %7.1f ms   max %7.1f ms   (%d runs)\n",
             label, median, sum / NR, t[1], t[NR], NR
    }'
}

echo "Start-up to the window being mapped (polled every few ms, so within about 5 ms)"
measure "tessera" '^Tessera$' "$tessera"
measure "sgt-fifteen" '^Fifteen$' "$fifteen"
rm -rf "$workdir"
