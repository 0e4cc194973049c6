#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, scenarios under the
# headless runner, asset checks, the desktop window under a virtual X
# server, and the web page in headless Chromium. Then everything once more
# under the address and undefined-behaviour sanitizers, whose leak check
# fails a test on any leak of the program's own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash tools/install-deps.sh

cmake --preset release -DTESSERA_TESTS=ON -DTESSERA_BENCH=ON
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

# The web page, built with Emscripten and played in headless Chromium; its
# screens are compared with the release build's headless runner.
bash tests/web/run.sh
# The release (tools/release.sh): the Debian package, the web archive served as a host would, the sums.
bash tests/packaging/run.sh

# The asset generator does not change under the sanitizers.
cmake --preset debug -DTESSERA_TESTS=ON -DTESSERA_BENCH=OFF -DTESSERA_DESKTOP=ON
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs" -E '^assets_regenerate$'

# The readers of what comes from outside (the saved game, the records file,
# window.conf, the runner's script, the solver's board, the kit's pictures
# and voice files, the player's own pictures in every format) fuzzed with
# clang's libFuzzer, about 16 s each from the seeds in tests/fuzz/corpus.
bash tests/fuzz/run.sh
