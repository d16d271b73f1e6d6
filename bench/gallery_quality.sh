#!/usr/bin/env bash
# Web-page quality of the gallery style: builds a gallery of 100 pictures, serves it on
# 127.0.0.1 and runs Lighthouse 12 (mobile form factor, Debian's Chromium) on its index page.
# Prints the four category scores and the bytes transferred before the visitor scrolls.
# Targets: performance >= 95, accessibility, best practices and SEO 100, under 1 MB transferred.
# A benchmark, not a test: `make test` never runs it. Needs `scripts/install-deps --bench`.
# Usage: bench/gallery_quality.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=100
lighthouse="$build/bench-cache/npm/node_modules/.bin/lighthouse"
chromium=$(command -v chromium || true)
if [ -z "$chromium" ] || [ ! -x "$lighthouse" ] || ! command -v node >/dev/null; then
  echo "gallery_quality: needs Debian's chromium, node and Lighthouse 12.2.3 (missing:" \
    "$([ -z "$chromium" ] && echo -n ' chromium')$([ -x "$lighthouse" ] || echo -n ' lighthouse')" \
    "$(command -v node >/dev/null || echo -n ' node')); run scripts/install-deps --bench" >&2
  exit 2
fi

cmake --build "$build" --target webgen_thumb_bench imaging_make_photos >/dev/null
source "$(dirname "$0")/common.bash"
photos=$(webgen_photos)

work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
"$(tool webgen_thumb_bench)" --style gallery "$work/site" "$photos"/photo*.jpg >/dev/null

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/album.html" >/dev/null && break; sleep 0.1; done

CHROME_PATH="$chromium" timeout 300 "$lighthouse" "http://127.0.0.1:$port/album.html" \
  --form-factor=mobile --output=json --output-path="$work/report.json" --quiet \
  --chrome-flags="--headless=new --no-sandbox --disable-gpu"

read -r performance accessibility practices seo bytes < <(node -e '
  const r = require(process.argv[1]);
  const c = r.categories;
  console.log([c.performance, c.accessibility, c["best-practices"], c.seo].map(x => Math.round(x.score * 100)).join(" "),
              r.audits["total-byte-weight"].numericValue);' "$work/report.json")

echo "gallery_quality: Lighthouse $(node -e 'console.log(require(process.argv[1]).lighthouseVersion)' "$work/report.json"), mobile, $count pictures"
check "performance" "$performance" ">=" 95
check "accessibility" "$accessibility" ">=" 100
check "best practices" "$practices" ">=" 100
check "SEO" "$seo" ">=" 100
# The audits that cost points, so that a missed target says why.
node -e '
  const r = require(process.argv[1]);
  for (const c of Object.values(r.categories))
    for (const ref of c.auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) console.log("  " + c.title + ": " + a.title + " (" + a.score + ")");
    }' "$work/report.json"
check "transferred before scrolling" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "<" 1 " MB"
exit $status
