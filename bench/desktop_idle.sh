#!/usr/bin/env bash
# CPU that tessera uses while it waits for the player, beside another sliding
# puzzle (sgt-fifteen), each alone on a private virtual X server.
#   bench/desktop_idle.sh [path/to/tessera]
# Each program is started, left to settle (the title fade, and the start-up
# sound played out and its device closed), then its
# user + system time is read from /proc before and after 10 seconds.
# tessera gets SDL's dummy sound card unless SDL_AUDIODRIVER names another,
# so its audio side is measured even where the machine has no sound card.
set -euo pipefail
source "$(dirname "$0")/desktop_common.sh"

SETTLE_S=8
MEASURE_S=10

require_tools
tessera="$(tessera_program "${1:-}")"
fifteen="$(fifteen_program)"
start_virtual_display
ticks_per_s="$(getconf CLK_TCK)"
workdir="$(mktemp -d)"

measure() {
  local label="$1" pattern="$2"
  shift 2
  # Settings, saves and records go to the work folder, not the user's.
  (cd "$workdir" && exec env HOME="$workdir" XDG_CONFIG_HOME="$workdir" XDG_DATA_HOME="$workdir" \
     XDG_STATE_HOME="$workdir" "$@" >/dev/null 2>&1) &
  local pid=$!
  wait_for_window "$pattern" "$pid"
  sleep "$SETTLE_S"
  local before after woken_before woken_after
  before="$(cpu_ticks "$pid")"
  woken_before="$(wakeups "$pid")"
  sleep "$MEASURE_S"
  after="$(cpu_ticks "$pid")"
  woken_after="$(wakeups "$pid")"
  stop_program "$pid"
  awk -v label="$label" -v t="$(( after - before ))" -v w="$(( woken_after - woken_before ))" \
      -v hz="$ticks_per_s" -v s="$MEASURE_S" \
    'BEGIN { printf "%-14s %7.2f s CPU in %d s  %6.2f %% of one core  %7.1f wake-ups a second\n",
             label, t / hz, s, 100 * t / hz / s, w / s }'
}

echo "Idle CPU over ${MEASURE_S} s (after ${SETTLE_S} s to settle), resolution $(awk -v hz="$ticks_per_s" 'BEGIN { print 1 / hz }') s"
measure "tessera" '^Tessera$' SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$tessera"
measure "sgt-fifteen" '^Fifteen$' "$fifteen"
rm -rf "$workdir"
