#!/usr/bin/env bash
# Builds the game and opens it in a window. Arguments go to the game (its
# first is the picture number); settings come from TESSERA_* variables.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --play
cmake --preset release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
cmake --build --preset release --target tessera
exec ./build/release/frontends/desktop/tessera "$@"
