#!/usr/bin/env bash
# tessera-solve on the 4 x 4 boards that take it longest, with the usual
# tables and with the stronger ones (tessera-solve --build-strong-tables):
# Korf's 100 (every length checked against the published optimum), an
# 80-move board (one of the farthest from the goal) and the transposed goal
# (72 moves). Wall and processor time of each run, both cores in use.
#   bench/hardest_boards.sh [--strong-only] STRONG_CACHE [build folder]
# STRONG_CACHE is an XDG cache folder whose tessera/ holds the stronger
# tables: they take minutes to build, so they are built once, e.g.
#   XDG_CACHE_HOME=STRONG_CACHE build/release/solver/tessera-solve --build-strong-tables
# Without it, only the usual tables are measured; with --strong-only, only
# the stronger ones (the usual tables take minutes of both cores on the
# transposed goal).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kinds="usual strong"
if [ "${1:-}" = --strong-only ]; then
    kinds=strong
    shift
fi
strong="${1:-}"
build="${2:-$root/build/release}"
data="${TESSERA_SOLVER_DATA:-$root/../shared/data}"
solve="$build/solver/tessera-solve"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Korf's boards, posed with the gap at the bottom right (a half turn, every
# tile t renumbered 16 - t), a blank line between boards.
awk '/^#/ || NF == 0 { next }
     {
         if (n++) print ""
         for (i = 0; i < 16; i++) { t = $(3 + i); b[15 - i] = t == 0 ? 0 : 16 - t }
         for (r = 0; r < 4; r++) print b[4 * r] " " b[4 * r + 1] " " b[4 * r + 2] " " b[4 * r + 3]
     }' "$data/korf100.txt" > "$work/korf100.txt"
awk '/^#/ || NF == 0 { next } { print $2 }' "$data/korf100.txt" > "$work/korf100.lengths"
# One of the boards 80 moves from the goal, posed the same way.
printf '0 12 9 13\n15 11 10 14\n3 7 5 6\n4 8 2 1\n' > "$work/eighty.txt"
# The goal with rows and columns swapped.
printf '1 5 9 13\n2 6 10 14\n3 7 11 15\n4 8 12 0\n' > "$work/transposed.txt"

run() {  # label cache boards expected-lengths
    local out
    out=$( { XDG_CACHE_HOME="$2" /usr/bin/time -f '%e s wall, %U s of CPU, %M KB peak' \
        "$solve" --size-only < "$3" > "$work/got"; } 2>&1 | tail -1)
    if cmp -s "$work/got" "$4"; then
        printf '%-58s %s\n' "$1" "$out"
    else
        printf '%-58s WRONG LENGTHS (%s)\n' "$1" "$(tr '\n' ' ' < "$work/got")"
        exit 1
    fi
}

echo 80 > "$work/eighty.lengths"
echo 72 > "$work/transposed.lengths"
# The usual tables, built once before the measures.
mkdir -p "$work/usual"
XDG_CACHE_HOME="$work/usual" "$solve" < "$work/transposed.txt" --fast > /dev/null
for tables in $kinds; do
    if [ "$tables" = strong ]; then
        if [ -z "$strong" ] || [ ! -f "$strong/tessera/tables-4x4-7-8.bin" ]; then
            echo "no stronger tables in '${strong}/tessera': build them with tessera-solve --build-strong-tables"
            exit 0
        fi
        cache="$strong"
    else
        cache="$work/usual"
    fi
    run "Korf's 100 boards, all optimal, $tables tables:" "$cache" "$work/korf100.txt" "$work/korf100.lengths"
    run "an 80-move board, $tables tables:" "$cache" "$work/eighty.txt" "$work/eighty.lengths"
    run "the transposed goal (72 moves), $tables tables:" "$cache" "$work/transposed.txt" "$work/transposed.lengths"
done
