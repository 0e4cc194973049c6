#!/usr/bin/env bash
# Hints and tessera-solve with the solver's tables cold (built) and warm (read
# from the cache folder): the time from H to the hint as the window's companion
# has it, pressed 5 s after the deal (bench/hint_bench.cpp), and tessera-solve
# on published boards, each with its peak resident memory.
#   bench/hints.sh [build folder]     (default build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
data="${TESSERA_SOLVER_DATA:-$root/../shared/data}"
cache="$(mktemp -d)"
trap 'rm -rf "$cache"' EXIT

# The published boards, posed with the gap at the bottom right (a half turn,
# every tile t renumbered cells - t), a blank line between boards.
pose() {  # side count < file
    awk -v side="$1" -v count="$2" '
        /^#/ || NF == 0 { next }
        n++ < count {
            cells = side * side
            if (n > 1) print ""
            for (i = 0; i < cells; i++) { t = $(3 + i); b[cells - 1 - i] = t == 0 ? 0 : cells - t }
            for (r = 0; r < side; r++) {
                line = ""
                for (c = 0; c < side; c++) line = line (c ? " " : "") b[r * side + c]
                print line
            }
        }'
}
measure() {  # label command...
    local out
    out=$( { /usr/bin/time -f '%e s wall, %M KB peak' "${@:2}" >/dev/null; } 2>&1 | tail -1)
    printf '%-44s %s\n' "$1" "$out"
}

for side in 4 5; do
    rm -rf "$cache/tessera"
    for state in cold warm; do
        line=$( { /usr/bin/time -f '%M' "$build/bench/hint_bench" "$side" "$cache/tessera" 5; } 2>&1 | tr '\n' ' ')
        printf '%-44s %s KB peak\n' "Hints, ${side}x$side, $state, H 5 s after the deal:" "$line"
    done
done

export XDG_CACHE_HOME="$cache"
rm -rf "$cache/tessera"
pose 5 1 < "$data/korf-felner50.txt" > "$cache/kf1.txt"
pose 4 100 < "$data/korf100.txt" > "$cache/korf100.txt"
measure "tessera-solve, one 5x5 board, cold:" "$build/solver/tessera-solve" < "$cache/kf1.txt"
measure "tessera-solve, one 5x5 board, warm:" "$build/solver/tessera-solve" < "$cache/kf1.txt"
measure "tessera-solve, the 100 Korf 4x4 boards, warm:" "$build/solver/tessera-solve" --size-only < "$cache/korf100.txt"
# Every 4 x 4 answer optimal: the published lengths, in order.
expected=$(awk '/^#/ || NF == 0 { next } { print $2 }' "$data/korf100.txt" | head -100)
got=$("$build/solver/tessera-solve" --size-only < "$cache/korf100.txt")
[ "$got" = "$expected" ] && echo "all 100 lengths are the published optima" || { echo "lengths differ from the published optima"; exit 1; }
