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
run --autoplay 5 --shots "$TMP/play"
cp "$TMP/play/level_3_stroke.png" "$ROOT/docs/screen_stroke.png"
cp "$TMP/play/level_2.png" "$ROOT/docs/screen_win.png"
cp "$TMP/play/level_5.png" "$ROOT/docs/screen_level_reward.png"

# The skin screens, reached by replayed taps on the first level (positions on the 540x960 screen):
# "idle N" waits N frames, "tap X Y" presses and lifts a finger.
replay() {
  local out=$1 frame='{"dt":0.016666666666666666,"e":[%s]}\n'
  shift
  : >"$out"
  while (($#)); do
    case $1 in
      idle) for ((i = 0; i < $2; i++)); do printf "$frame" ""; done >>"$out"; shift 2 ;;
      tap) { printf "$frame" "[\"down\",0,$2,$3]"; printf "$frame" "[\"up\",0,$2,$3]"; } >>"$out"; shift 3 ;;
    esac
  done
}
shoot() {
  local name=$1
  shift
  replay "$TMP/$name.jsonl" "$@"
  run --replay "$TMP/$name.jsonl" --shot "$ROOT/docs/$name.png"
}
shoot screen_erasers idle 400 tap 60 805 idle 60
shoot screen_daily idle 400 tap 108 48 idle 60
shoot screen_quick_eraser idle 400 tap 150 805 idle 60
# The flower skin bought with the stand-in rewarded advertisement, closed once it has paid.
shoot screen_unlock idle 400 tap 60 805 idle 60 tap 110 530 idle 360 tap 503 40 idle 90
echo "Wrote docs/screen_loading.png, screen_tutorial.png, screen_stroke.png, screen_win.png, screen_level_reward.png,"
echo "screen_erasers.png, screen_daily.png, screen_quick_eraser.png, screen_unlock.png"
