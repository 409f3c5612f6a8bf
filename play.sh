#!/usr/bin/env bash
# Install what is missing, build, and run the game: a window where there is a display,
# otherwise a headless run.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
has_display=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  case "${SDL_VIDEODRIVER:-}" in offscreen|dummy) ;; *) has_display=1 ;; esac
fi
if [ "$has_display" = 1 ]; then
  exec "$BUILD/quorvel" "$@"
else
  # No display: automated play of the first three levels from a fresh record, a shot per win.
  rm -rf "$ROOT/out/data" "$ROOT/out/play"
  mkdir -p "$ROOT/out"
  echo "No display: playing three levels headless; screenshots go to out/play/"
  exec "$BUILD/quorvel" --headless --data "$ROOT/out/data" --autoplay 3 --shots "$ROOT/out/play" "$@"
fi
