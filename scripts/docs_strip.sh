#!/usr/bin/env bash
# Remakes docs/play_feedback_strip.png from headless game frames: a protected object touched
# (level 8, the finger still on the snowman), a failed lift with its missed spots (level 1), a
# clean win (level 2 of automated play) and the level select with its previews and ticks (after
# seven wins). Needs ImageMagick's convert.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
game() { "$BUILD/quorvel" --headless --online "$@" >"$TMP/log" 2>&1 || { cat "$TMP/log"; exit 1; }; }

# Input recordings on the 540x960 screen, one line a frame of 1/60 s: "idle N" waits N frames,
# "tap X Y" presses and lifts, "down X Y", "to X Y STEPS" drags there in STEPS frames, "up".
record() {
  local out=$1 frame='{"dt":0.016666666666666666,"e":[%s]}\n' x=0 y=0
  shift
  : >"$out"
  while (($#)); do
    case $1 in
      idle) for ((i = 0; i < $2; i++)); do printf "$frame" ""; done >>"$out"; shift 2 ;;
      tap) { printf "$frame" "[\"down\",0,$2,$3]"; printf "$frame" "[\"up\",0,$2,$3]"; } >>"$out"; shift 3 ;;
      down) x=$2 y=$3; printf "$frame" "[\"down\",0,$x,$y]" >>"$out"; shift 3 ;;
      to)
        for ((i = 1; i <= $4; i++)); do
          printf "$frame" "[\"move\",0,$((x + ($2 - x) * i / $4)),$((y + ($3 - y) * i / $4))]"
        done >>"$out"
        x=$2 y=$3; shift 4 ;;
      up) printf "$frame" "[\"up\",0,$x,$y]" >>"$out"; shift ;;
    esac
  done
}

# Seven levels won: the record the first and last frames start from.
game --autoplay 7 --shots "$TMP/play" --data "$TMP/won7"
shot() {  # shot NAME DATA-TEMPLATE (or "fresh") then the recording's steps
  local name=$1 data="$TMP/data_$1"
  [ "$2" = fresh ] || cp -r "$2" "$data"
  shift 2
  record "$TMP/$name.jsonl" "$@"
  game --data "$data" --replay "$TMP/$name.jsonl" --shot "$TMP/$name.png"
}
shot protected "$TMP/won7" idle 300 down 300 560 to 420 560 16 idle 2
shot failed fresh idle 400 down 140 300 to 400 300 20 up idle 8
shot select "$TMP/won7" idle 300 tap 270 93 idle 40
cp "$TMP/play/level_2.png" "$TMP/win.png"

convert "$TMP/protected.png" "$TMP/failed.png" "$TMP/win.png" "$TMP/select.png" -resize 50% \
  -bordercolor '#1e1e28' -border 6 +append -bordercolor '#1e1e28' -border 0 "$ROOT/docs/play_feedback_strip.png"
echo "Wrote docs/play_feedback_strip.png"
