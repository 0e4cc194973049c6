#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, scenarios under the
# headless runner, asset checks, and the desktop window under a virtual X
# server. Then everything once more under the address and undefined-behaviour
# sanitizers, whose leak check fails a test on any leak of the program's own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash tools/install-deps.sh

cmake --preset release -DTESSERA_TESTS=ON -DTESSERA_BENCH=ON
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

# The asset generator does not change under the sanitizers.
cmake --preset debug -DTESSERA_TESTS=ON -DTESSERA_BENCH=OFF -DTESSERA_DESKTOP=ON
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs" -E '^assets_regenerate$'
