#!/bin/sh
# A forced kill right after a win loses nothing: the game, playing by itself, is killed with
# SIGKILL as soon as it reports the first level solved, and the record on disk holds the win.
set -eu
game="$1"
data="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$data"' EXIT
fail() { echo "$1"; cat "$data/out.txt"; [ -f "$data/prefs.json" ] && cat "$data/prefs.json"; exit 1; }
"$game" --headless --offline --data "$data" --autoplay 30 > "$data/out.txt" 2>&1 &
pid=$!
tries=0
until grep -q '^level 1 design .*, solved$' "$data/out.txt"; do
  kill -0 "$pid" 2>/dev/null || fail "the game ended before winning level 1"
  tries=$((tries + 1))
  [ "$tries" -lt 1800 ] || fail "no win within 180 s"
  sleep 0.1
done
kill -KILL "$pid" 2>/dev/null || fail "the game was gone before the kill"
wait "$pid" 2>/dev/null || true
pid=""
[ -f "$data/prefs.json" ] || fail "nothing on disk after the kill"
grep -q '\\"level\\":2,' "$data/prefs.json" || fail "the record on disk is not at level 2"
grep -q '"highest_level_won": 1' "$data/prefs.json" || fail "the highest level won is not 1"
