#!/usr/bin/env bash
# Remakes the README's screenshots in docs/ from headless runs against a fresh record.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
run() { "$BUILD/quorvel" --headless --data "$TMP/data" "$@" >"$TMP/log" 2>&1 || { cat "$TMP/log"; exit 1; }; rm -rf "$TMP/data"; }
run --frames 45 --shot "$ROOT/docs/screen_loading.png"
run --frames 330 --shot "$ROOT/docs/screen_tutorial.png"
run --autoplay 3 --shots "$TMP/play"
cp "$TMP/play/level_3_stroke.png" "$ROOT/docs/screen_stroke.png"
cp "$TMP/play/level_2.png" "$ROOT/docs/screen_win.png"
echo "Wrote docs/screen_loading.png, screen_tutorial.png, screen_stroke.png, screen_win.png"
