#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the game and the tests
# need and this machine lacks. Safe to run again: it asks apt only when
# something is missing. Needs root (or sudo) on Debian 12.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the desktop window, the headless runner's shots and dumps
  libsdl2-dev libpng-dev nlohmann-json3-dev
  # the player's own picture: JPEG, WebP and GIF decoders (PNG is libpng's; the tests' encoders TurboJPEG's)
  libjpeg62-turbo-dev libturbojpeg0-dev libwebp-dev libgif-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  python3 python3-pil python3-numpy
  xvfb xauth xdotool imagemagick
  # the installed desktop entry, metainfo and manual page, checked
  desktop-file-utils appstream groff-base
  # what the asset generator reads and uses, so its reproducibility can be checked
  xplanet xplanet-images lomiri-wallpapers-16.04 fonts-dejavu-core console-setup-linux zopfli
  # the web page (Emscripten needs Debian's acorn) and its tests in headless Chromium
  emscripten node-acorn chromium
  # the release (tools/release.sh): the Debian package's dependencies and checks, the archives'
  dpkg-dev lintian unzip git
)
if [ "${1:-}" = "--play" ]; then
  packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev
            libjpeg62-turbo-dev libwebp-dev libgif-dev)
fi
if [ "${1:-}" = "--web" ]; then
  packages=(cmake ninja-build python3 emscripten node-acorn)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
# The web tests' driver comes from npm: Node.js with npm, from Debian unless
# this machine has them already (a Node.js of its own brings its own npm).
if [ "${1:-}" != "--play" ] && [ "${1:-}" != "--web" ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
