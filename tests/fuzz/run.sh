#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz and the kit's decoders' of
# tests/kit/fuzz with clang, everything they reach instrumented for coverage
# and checked by the address and undefined-behaviour sanitizers, then runs
# each for a bounded time (TESSERA_FUZZ_SECONDS, 16 by default) from its seeds
# in tests/fuzz/corpus/NAME/. The seeds in the tree stay as they are: each run
# starts from a copy. A finding stops the run with the input that made it,
# saved in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${TESSERA_FUZZ_SECONDS:-16}
build=build/fuzz
targets=(session_record_fuzz records_fuzz window_place_fuzz headless_script_fuzz solver_board_fuzz pcx_fuzz voc_fuzz)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSERA_FUZZ=ON -DTESSERA_TESTS=ON -DTESSERA_BENCH=OFF -DTESSERA_DESKTOP=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  echo "fuzzing $target for ${seconds} s"
  "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 2>"$build/findings/$target.log" ||
    { tail -n 60 "$build/findings/$target.log"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$build/findings/$target.log" || true
  rm -rf "$corpus"
done
