#!/usr/bin/env bash
# Makes the release of the project's version (CMakeLists.txt's project()
# line) into dist/release/, or the folder given:
#   tessera_VERSION_ARCH.deb   the Debian package of the window (packaging/)
#   tessera-web-VERSION.zip    the web page, for any static host
#   tessera-VERSION.tar.gz     the source, as git's HEAD holds it
#   SHA256SUMS                 the three files' SHA-256 sums
# The package and the page are built from the working tree: commit first.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-dist/release}"

bash tools/install-deps.sh
# CHANGELOG.md, the metainfo and the manual page name the project's version.
version=$(python3 packaging/check_versions.py --print)
if ! git rev-parse --verify --quiet HEAD >/dev/null; then
  echo "tools/release.sh: the source archive is made from git's HEAD, and this folder has none" >&2
  exit 1
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "tools/release.sh: note: uncommitted changes are in the package and the page, not in the source archive" >&2
fi
# Dates inside the package and the archives are the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

arch=$(dpkg --print-architecture)
deb="tessera_${version}_${arch}.deb"
web="tessera-web-${version}.zip"
src="tessera-${version}.tar.gz"
mkdir -p "$out"
rm -f "$out"/tessera_*.deb "$out"/tessera-web-*.zip "$out"/tessera-*.tar.gz "$out"/SHA256SUMS

# The package's program is built in a folder of its own with the flags
# Debian builds its packages with (hardened), tests and benchmarks left out.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build/package --target tessera -j"$(nproc)"
rm -rf build/package/packages
cpack --config build/package/CPackConfig.cmake -B build/package/packages >/dev/null
cp build/package/packages/"$deb" "$out/$deb"

bash tools/web.sh --build-only
python3 packaging/web_archive.py build/web/page "$version" "$out/$web"

git archive --format=tar.gz --prefix="tessera-${version}/" --output="$out/$src" HEAD

(cd "$out" && sha256sum -- "$deb" "$web" "$src" > SHA256SUMS)
echo "Tessera $version: $out/{$deb,$web,$src,SHA256SUMS}"
