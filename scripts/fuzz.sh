#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz (or those named) for SECONDS each (default 300) in a clang
# tree with address and undefined-behaviour checks (the sanitizer tree, build-asan). New inputs
# that reach more code go to build-asan/corpus/<target>; an input that crashes is kept in tests/fuzz/crashes/<target>,
# where ./test.sh replays it from then on.
#   scripts/fuzz.sh [SECONDS] [target ...]      e.g. scripts/fuzz.sh 60 record png
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$("$ROOT/scripts/sanitizer_tree.sh")"
SECONDS_EACH="${1:-300}"
shift || true
cmake --build "$BUILD" -j"${QUORVEL_JOBS:-4}" --target fuzz_targets
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$ROOT"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" _fuzz.cpp)"); done
fi
status=0
for t in "${targets[@]}"; do
  work="$BUILD/corpus/$t"
  crashes="$ROOT/tests/fuzz/crashes/$t"
  mkdir -p "$work" "$crashes"
  echo "== $t: $SECONDS_EACH s"
  before="$(ls "$crashes" | wc -l)"
  log="$work.log"
  (cd "$work" && "$BUILD/${t}_fuzz" -max_total_time="$SECONDS_EACH" -artifact_prefix="$crashes/" -print_final_stats=1 \
     "$work" "$ROOT/tests/fuzz/corpus/$t" > "$log" 2>&1) || true
  grep -E "DONE|stat::number_of_executed_units|what\(\)|runtime error|ERROR: |SUMMARY" "$log" | tail -6 || true
  if [ "$(ls "$crashes" | wc -l)" -gt "$before" ]; then
    echo "$t: new crash input in $crashes (log: $log)"
    status=1
  fi
done
exit $status
