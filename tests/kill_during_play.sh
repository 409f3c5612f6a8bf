#!/usr/bin/env bash
# The game killed with SIGKILL at random moments of automated play and of the save that a SIGTERM
# starts: prefs.json always parses and the stored level never goes back.
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
level_of() {
  python3 - "$1" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
print(json.loads(prefs["user_data"])["level"] if "user_data" in prefs else 0)
PY
}
# How long this build takes to start and win three levels sets the range of the kill moments,
# so that a slow (sanitized) build is killed as often mid-play as a fast one.
warm="$data/warm-up"
mkdir -p "$warm"
t0="$(date +%s%N)"
"$game" --headless --data "$warm" --autoplay 3 > "$warm/out.txt" 2>&1 || { echo "the warm-up run failed:"; tail "$warm/out.txt"; exit 1; }
span_ms="$(( ($(date +%s%N) - t0) / 1000000 ))"
rm -rf "$warm"
echo "three levels take $span_ms ms here"
last=0
RANDOM=${KILL_TEST_SEED:-19}
for run in $(seq 1 8); do
  "$game" --headless --data "$data" --autoplay 100 > "$data/out.txt" 2>&1 &
  pid=$!
  # From the start-up to a few levels in; then the record is being saved when the kill comes.
  at_ms="$(( span_ms * (30 + RANDOM % 100) / 100 ))"
  sleep "$((at_ms / 1000)).$(printf '%03d' $((at_ms % 1000)))"
  kill -TERM "$pid" 2>/dev/null || true
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -f "$data/prefs.json" ] || continue
  level="$(level_of "$data/prefs.json")" || { echo "run $run: prefs.json does not parse:"; cat "$data/prefs.json"; exit 1; }
  if [ "$level" -lt "$last" ]; then echo "run $run: level went back from $last to $level"; exit 1; fi
  last="$level"
done
echo "stored level after 8 killed runs: $last"
[ "$last" -ge 2 ] || { echo "no level was ever saved; the kills proved nothing"; exit 1; }
ls "$data" | grep -q corrupt && { echo "a prefs file was set aside as unusable"; ls "$data"; exit 1; }
exit 0
