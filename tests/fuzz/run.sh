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
# Every harness there is, so that none is left out of the runs.
targets=()
for source in tests/fuzz/*_fuzz.cpp tests/kit/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSERA_FUZZ=ON -DTESSERA_TESTS=ON -DTESSERA_BENCH=OFF -DTESSERA_DESKTOP=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  if [[ ! -d tests/fuzz/corpus/$target ]]; then
    echo "no seeds for $target: tests/fuzz/corpus/$target is missing" >&2
    exit 1
  fi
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
