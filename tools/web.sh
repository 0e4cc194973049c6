#!/usr/bin/env bash
# Builds the web page with Emscripten into build/web/page and serves it on
# this machine only (http://127.0.0.1:PORT/, add ?picture=2 for Rocks),
# compressed, as a web host would (tools/web_server.py).
#   tools/web.sh [PORT]        build, then serve (default port 8000) until Ctrl+C
#   tools/web.sh --build-only  build only (the web tests use this)
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8000
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *)
    if [[ ! "$1" =~ ^[0-9]{1,5}$ ]] || (( 10#$1 < 1 || 10#$1 > 65535 )); then
      echo "tools/web.sh: the port must be a number from 1 to 65535, not '$1'" >&2
      exit 2
    fi
    port=$((10#$1))
    ;;
esac

bash tools/install-deps.sh --web
# Debian's Emscripten runs its JavaScript optimiser with Debian's acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSERA_WEB=ON -DTESSERA_DESKTOP=OFF -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
cmake --build build/web --target tessera_web_page -j"$(nproc)"
[ "$serve" -eq 1 ] || exit 0

# Served compressed (the build's gzip twins) with cache headers, as a web
# host would; tools/web_server.py prints the address.
echo "Tessera in the browser (?picture=2 starts with Rocks; Ctrl+C stops):"
exec python3 tools/web_server.py --port "$port" build/web/page
