#!/bin/sh
# SIGTERM during a long automated play ends it at the next frame, with the record saved.
set -eu
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" --headless --data "$data" --autoplay 200 > "$data/out.txt" 2>&1 &
pid=$!
# Wait for the first won level, then ask the run to end.
for _ in $(seq 1 300); do
  grep -q 'solved' "$data/out.txt" 2>/dev/null && break
  sleep 0.1
done
grep -q 'solved' "$data/out.txt" || { echo "no level was played"; cat "$data/out.txt"; kill -9 $pid; exit 1; }
kill -TERM $pid
for _ in $(seq 1 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "still running 5 s after SIGTERM"; kill -9 $pid; exit 1
fi
wait $pid || true
grep -q '^stopped$' "$data/out.txt" || { echo "run did not report the stop:"; cat "$data/out.txt"; exit 1; }
grep -q '\\"level\\":[2-9]' "$data/prefs.json" || { echo "record not saved past level 1:"; cat "$data/prefs.json"; exit 1; }
