#!/usr/bin/env bash
# The web page's Lighthouse scores (mobile profile: a mid-range phone on a
# throttled network, simulated) for performance, accessibility and best
# practices, against the page as tools/web.sh serves it, in Debian's
# Chromium. Installs Lighthouse (pinned, bench/web/package.json) into
# bench/web/node_modules the first time. Build the page first
# (bash tools/web.sh --build-only).
#   bash bench/web_lighthouse.sh [REPORT.json]
set -euo pipefail
cd "$(dirname "$0")/.."

report="${1:-build/web/lighthouse.json}"
[ -f build/web/page/index.html ] || { echo "web_lighthouse: build the page first (bash tools/web.sh --build-only)" >&2; exit 2; }
if ! cmp -s bench/web/package-lock.json bench/web/node_modules/.tessera-installed-lock 2>/dev/null; then
  (cd bench/web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.tessera-installed-lock)
fi

# The server tools/web.sh runs, on a free port; it prints its address first.
exec 3< <(exec python3 tools/web_server.py --port 0 --quiet build/web/page)
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
read -r url <&3

mkdir -p "$(dirname "$report")"
node bench/web/node_modules/lighthouse/cli/index.js "$url" \
  --chrome-path=/usr/bin/chromium \
  --chrome-flags="--headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync" \
  --only-categories=performance,accessibility,best-practices \
  --output=json --output-path="$report" --quiet
node -e '
const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
for (const [id, category] of Object.entries(report.categories)) {
  console.log(`${category.title}: ${Math.round(category.score * 100)}`);
}
for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift", "speed-index"]) {
  const audit = report.audits[id];
  if (audit) console.log(`  ${audit.title}: ${audit.displayValue}`);
}
for (const category of Object.values(report.categories)) {
  for (const ref of category.auditRefs) {
    const audit = report.audits[ref.id];
    if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
      console.log(`  not full marks (${category.title}): ${audit.title} ${audit.displayValue || ""}`);
    }
  }
}' "$report"
