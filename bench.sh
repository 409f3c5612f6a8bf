#!/usr/bin/env bash
# Build and run the benchmarks; each prints our median, the baseline's median and the ratio.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
status=0
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # One that fails is named and the others still run.
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" || {
    echo "bench.sh: $(basename "$b") failed" >&2
    status=1
  }
done
exit $status
