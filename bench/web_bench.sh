#!/usr/bin/env bash
# The page against the desktop on the same work: automated play of level 1 (its stroke at 540 x
# 960, fixed frames) in headless Chromium and in the native game (AVX2 where the CPU has it), in
# one run. Prints the frames' median and p99 wall time of each and a summary line for bench.sh;
# the goal is a page median within twice the native one.
#   web_bench.sh NATIVE_GAME
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
NATIVE="${1:-$ROOT/build/quorvel}"
# shellcheck source=tests/web/page_session.sh
source "$ROOT/tests/web/page_session.sh"
page_site
cat > "$work/site/test_page.js" <<'JS'
(() => {
  const poll = setInterval(() => {
    if (!window.qvLines.some((l) => l.startsWith('autoplay: done'))) return;
    clearInterval(poll);
    fetch('/report', {method: 'POST', body: window.qvLines.join('\n')});
  }, 100);
})();
JS

native="$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$NATIVE" --headless --autoplay 1 --frame-times --data "$work/native-data" 2>/dev/null |
          grep '^frame time:')"
page_serve "$work/report.txt"
page_open "autoplay=1"
for _ in $(seq 240); do [ -s "$work/report.txt" ] && break; sleep 0.5; done
page="$(grep '^frame time:' "$work/report.txt" 2>/dev/null || true)"
echo "native: ${native:-no frame times}"
echo "page:   ${page:-no frame times}"
median() { sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' <<< "$1"; }
p99() { sed -n 's/.*p99 \([0-9.]*\) ms.*/\1/p' <<< "$1"; }
[ -n "$native" ] && [ -n "$page" ] || exit 1
python3 - "$(median "$page")" "$(median "$native")" "$(p99 "$page")" "$(p99 "$native")" <<'PY'
import sys
page, native, page99, native99 = map(float, sys.argv[1:])
ratio = page / native if native > 0 else float("inf")
print(f"page median {page:.2f} ms (p99 {page99:.2f}), native median {native:.2f} ms (p99 {native99:.2f}): {ratio:.2f}x")
print(f"summary: web frame median, page / native\t{page:.2f} ms\t{native:.2f} ms\t{ratio:.2f}x\t<= 2x\t{'yes' if ratio <= 2 else 'NO'}")
PY
