#!/usr/bin/env bash
# The web page's tests: builds the page, installs the tests' driver
# (playwright-core, from npm, into tests/web/node_modules; it uses Debian's
# Chromium and downloads no browser) and plays the page in headless Chromium.
# The headless runner the screens are compared with comes from the release
# build (or TESSERA_HEADLESS).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/web.sh --build-only
headless="${TESSERA_HEADLESS:-build/release/frontends/headless/tessera-headless}"
if [ ! -x "$headless" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tessera-headless
fi
export TESSERA_HEADLESS="$PWD/$headless"
[[ "$headless" = /* ]] && export TESSERA_HEADLESS="$headless"

# Installed again only when the lock file changed since the last install.
cd tests/web
if ! cmp -s package-lock.json node_modules/.tessera-installed-lock 2>/dev/null; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tessera-installed-lock
fi
exec node --test server.test.js page.test.js phone.test.js own_picture.test.js access.test.js keys.test.js
