#!/bin/sh
# Automated play is repeatable: two runs with the same options write identical screenshots and
# the same record.
set -eu
game="$1"
levels="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for run in a b; do
  "$game" --headless --offline --data "$work/data_$run" --shots "$work/shots_$run" --autoplay "$levels" \
    > "$work/out_$run.txt" 2>&1 || { cat "$work/out_$run.txt"; exit 1; }
done
count=$(ls "$work/shots_a" | wc -l)
[ "$count" -ge "$levels" ] || { echo "only $count screenshots"; ls "$work/shots_a"; exit 1; }
differ=""
for f in "$work"/shots_a/*.png; do
  cmp -s "$f" "$work/shots_b/$(basename "$f")" || differ="$differ $(basename "$f")"
done
[ -z "$differ" ] || { echo "screenshots differ between two runs:$differ"; exit 1; }
record() {
  python3 -c 'import json,sys; p=json.load(open(sys.argv[1])); print(p.get("user_data")); print(p.get("highest_level_won"))' "$1"
}
ra="$(record "$work/data_a/prefs.json")"
rb="$(record "$work/data_b/prefs.json")"
[ "$ra" = "$rb" ] || { echo "records differ:"; echo "$ra"; echo "$rb"; exit 1; }
