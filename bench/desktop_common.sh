# Shared by the desktop measurements: a private virtual X server, and the
# programs compared. Sourced, not run.

# The desktop build's tessera, unless named on the command line.
tessera_program() {
  local given="${1:-}"
  if [ -n "$given" ]; then
    [ -x "$given" ] || { echo "$given is not a program" >&2; return 1; }
    realpath "$given"
    return
  fi
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  for candidate in "$root/build/release/frontends/desktop/tessera" "$root"/build/*/frontends/desktop/tessera; do
    if [ -x "$candidate" ]; then echo "$candidate"; return; fi
  done
  echo "no tessera build found; build the 'tessera' target or name the program" >&2
  return 1
}

# The other sliding puzzle, from Debian's sgt-puzzles package.
fifteen_program() {
  local candidate
  for candidate in /usr/games/sgt-fifteen "$(command -v sgt-fifteen 2>/dev/null)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then echo "$candidate"; return; fi
  done
  echo "sgt-fifteen is not installed (apt-get install sgt-puzzles)" >&2
  return 1
}

require_tools() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb xdotool)" >&2; return 1; }
  done
}

# Starts Xvfb on a free display and exports DISPLAY; stopped on exit. It is
# not reset when its last client leaves, as a desktop session's server is not.
start_virtual_display() {
  local fifo number
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'stop_virtual_display' EXIT
}

stop_virtual_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}

now_ns() { date +%s%N; }

# Whether process $1 is alive (an ended child not yet waited for is not).
still_running() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}

# Waits until a visible window whose name matches $1 exists, while process
# $2 runs (polling every few milliseconds: xdotool's own --sync looks only
# twice a second).
wait_for_window() {
  local pattern="$1" pid="$2" limit_ns=$(( $(now_ns) + 60000000000 ))
  until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
    still_running "$pid" || { echo "the program ended before its window showed" >&2; return 1; }
    [ "$(now_ns)" -lt "$limit_ns" ] || { echo "no window named $pattern appeared" >&2; return 1; }
    sleep 0.002
  done
}

# CPU time (user + system) a process has used, in clock ticks.
cpu_ticks() {
  # Fields 14 and 15 of /proc/PID/stat; the command name in field 2 may hold
  # blanks, so count from after its closing parenthesis.
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}

# Times the threads of process $1 have woken from sleep: voluntary context
# switches summed over its threads. Finer than CPU ticks for an idle program.
wakeups() {
  local total=0 count task
  for task in /proc/"$1"/task/*; do
    count="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
    total=$(( total + ${count:-0} ))
  done
  echo "$total"
}

stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
