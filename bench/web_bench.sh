#!/usr/bin/env bash
# The page against the desktop on the same work: automated play of level 1 (its stroke at 540 x
# 960, fixed frames) in headless Chromium and in the native game, each with its vector sprite
# loop and with the scalar one (page: WebAssembly SIMD and ?simd=0; native: AVX2 where the CPU
# has it and --no-simd), in one run, each a fresh record, RUNS times interleaved. Prints the
# median over the runs of each one's frame median and p99, and a summary line for bench.sh; the
# goal is a page median within twice the native (AVX2) one.
#   web_bench.sh NATIVE_GAME
# QUORVEL_WEB_BENCH_RUNS (default 5) runs of each; QUORVEL_BENCH_CPUS (default 4-7) the cores
# every process is pinned to, where the machine has them.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
NATIVE="${1:-$ROOT/build/quorvel}"
RUNS="${QUORVEL_WEB_BENCH_RUNS:-5}"
CPUS="${QUORVEL_BENCH_CPUS:-4-7}"
if [ -z "${QV_WEB_BENCH_PINNED:-}" ] && command -v taskset > /dev/null && taskset -c "$CPUS" true 2> /dev/null; then
  QV_WEB_BENCH_PINNED=1 exec taskset -c "$CPUS" "$0" "$@"
fi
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

native_run() {  # extra options
  rm -rf "$work/native-data"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$NATIVE" --headless --autoplay 1 --frame-times --data "$work/native-data" "$@" \
    2> /dev/null | grep '^frame time:' || true
}
page_run() {  # extra query
  : > "$work/report.txt"
  rm -rf "$work/profile"
  page_open "autoplay=1$1"
  for _ in $(seq 240); do [ -s "$work/report.txt" ] && break; sleep 0.5; done
  kill "$browser" 2> /dev/null || true
  wait "$browser" 2> /dev/null || true
  browser=""
  grep '^frame time:' "$work/report.txt" 2> /dev/null || true
}

page_serve "$work/report.txt"
results="$work/results.tsv"
for run in $(seq "$RUNS"); do
  for config in "page SIMD" "page scalar" "native AVX2" "native scalar"; do
    case "$config" in
      "page SIMD") line="$(page_run "")" ;;
      "page scalar") line="$(page_run "&simd=0")" ;;
      "native AVX2") line="$(native_run)" ;;
      "native scalar") line="$(native_run --no-simd)" ;;
    esac
    echo "run $run, $config: ${line:-no frame times}"
    printf '%s\t%s\n' "$config" "$line" >> "$results"
  done
done

python3 - "$results" <<'PY'
import re, statistics, sys
runs = {}
for row in open(sys.argv[1], encoding="utf-8"):
    config, line = row.rstrip("\n").split("\t", 1)
    m = re.search(r"median ([0-9.]+) ms, p99 ([0-9.]+) ms over \d+ frames \(sprites: (\w+)\)", line)
    if m:
        runs.setdefault(config, []).append((float(m[1]), float(m[2]), m[3]))
configs = ["page SIMD", "page scalar", "native AVX2", "native scalar"]
print(f"{'':16}{'median':>10}{'p99':>10}  sprites  (median over runs)")
for c in configs:
    r = runs.get(c, [])
    if r:
        print(f"{c:16}{statistics.median(x[0] for x in r):8.2f}ms{statistics.median(x[1] for x in r):8.2f}ms  "
              f"{'/'.join(sorted({x[2] for x in r}))}  ({len(r)} runs)")
    else:
        print(f"{c:16}  no frame times")
if not runs.get("page SIMD") or not runs.get("native AVX2"):
    sys.exit(1)
page = statistics.median(x[0] for x in runs["page SIMD"])
native = statistics.median(x[0] for x in runs["native AVX2"])
ratio = page / native if native > 0 else float("inf")
print(f"page median {page:.2f} ms, native (AVX2) median {native:.2f} ms: {ratio:.2f}x")
print(f"summary: web frame median, page / native\t{page:.2f} ms\t{native:.2f} ms\t{ratio:.2f}x\t<= 2x\t{'yes' if ratio <= 2 else 'NO'}")
PY
