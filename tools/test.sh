#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, scenarios under the
# headless runner, asset checks, and the desktop window under a virtual X
# server. Then the machine, the game and the runner once more under the
# address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash tools/install-deps.sh

cmake --preset release -DTESSERA_TESTS=ON -DTESSERA_BENCH=ON
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

# The window and the asset generator do not change under the sanitizers.
cmake --preset debug -DTESSERA_TESTS=ON -DTESSERA_BENCH=OFF -DTESSERA_DESKTOP=OFF
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs" -E '^assets_regenerate$'
