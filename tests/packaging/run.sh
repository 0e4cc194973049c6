#!/usr/bin/env bash
# The release's tests: tools/release.sh makes every release file into a
# scratch folder, then
#   packaging_scripts_test.py  the release's scripts on small made-up inputs
#   release_test.py            the Debian package (contents, dependencies,
#                              lintian, the program run from the unpacked
#                              package, copyright, changelog), the web
#                              archive's files, the source archive, the sums
#   web_archive.test.js        the unpacked web archive served as its README
#                              tells a host, the page started in headless
#                              Chromium
set -euo pipefail
cd "$(dirname "$0")/../.."
export PYTHONDONTWRITEBYTECODE=1

python3 tests/packaging/packaging_scripts_test.py

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash tools/release.sh "$scratch/release"
TESSERA_RELEASE="$scratch/release" python3 tests/packaging/release_test.py

# The web tests' driver, installed as tests/web/run.sh installs it.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.tessera-installed-lock 2>/dev/null; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.tessera-installed-lock)
fi
version=$(python3 packaging/check_versions.py --print)
TESSERA_WEB_ARCHIVE="$scratch/release/tessera-web-$version.zip" node --test tests/packaging/web_archive.test.js
