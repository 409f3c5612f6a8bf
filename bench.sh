#!/usr/bin/env bash
# Build and run the benchmarks; each prints our median, the baseline's median and the ratio.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
status=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # One that fails is named and the others still run.
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" | tee -a "$log" || {
    echo "bench.sh: $(basename "$b") failed" >&2
    status=1
  }
done
# The page against the desktop, where the web build is there (./web.sh) and Chromium installed.
if [ -f "$ROOT/out/web/index.html" ] && command -v chromium > /dev/null; then
  echo "== web_bench"
  "$ROOT/bench/web_bench.sh" "$BUILD/quorvel" | tee -a "$log" || { echo "bench.sh: web_bench failed" >&2; status=1; }
fi
# Every goal on one line, so what holds is seen at a glance.
echo
echo "== summary"
printf '%-36s %-20s %-14s %-9s %-18s %s\n' "goal" "ours" "baseline" "ratio" "wanted" "holds"
grep '^summary: ' "$log" | sed 's/^summary: //' | sort -s -t$'\t' -k1,1 -V |
  while IFS=$'\t' read -r goal ours base ratio wanted verdict; do
    printf '%-36s %-20s %-14s %-9s %-18s %s\n' "$goal" "$ours" "$base" "$ratio" "$wanted" "$verdict"
  done
exit $status
