#!/bin/sh
# Automated play from a fresh record: two levels solved, and the saved record moved on to level 3.
set -eu
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" --headless --data "$data" --autoplay 2 > "$data/out.txt" 2>&1 || { cat "$data/out.txt"; exit 1; }
grep -q '^2 passed, 0 failed$' "$data/out.txt" || { cat "$data/out.txt"; exit 1; }
grep -q '\\"level\\":3,' "$data/prefs.json" || { echo "record not at level 3:"; cat "$data/prefs.json"; exit 1; }
