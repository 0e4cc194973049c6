#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, scenarios under the
# headless runner, asset checks, and the desktop window under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release -DTESSERA_TESTS=ON -DTESSERA_BENCH=ON
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
