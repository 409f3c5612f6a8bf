#!/usr/bin/env bash
# Remakes every generated file under content/ with the generators that live there, in the
# order they feed each other (content/README.md, "Generated content", lists who makes what).
#   scripts/make_content.sh            remake content/ in place
#   scripts/make_content.sh --check    remake a copy in a temporary folder and fail, naming the
#                                      files, where it differs from the checked-in content
# Art that is drawn through rsvg-convert is skipped, with a message, when that tool is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

check=0
if [ "${1:-}" = "--check" ]; then check=1; fi

work="$ROOT"
if ((check)); then
  tmp="$(mktemp -d /tmp/qv-content-XXXXXX)"
  trap 'rm -rf "$tmp"' EXIT
  cp -a "$ROOT/content" "$tmp/content"
  find "$tmp/content" -name __pycache__ -prune -exec rm -rf {} +
  work="$tmp"
fi
C="$work/content"

have_rsvg=1
command -v rsvg-convert >/dev/null || have_rsvg=0

run() { echo "make_content: $*" >&2; "$@" >/dev/null; }
art() {
  if ((have_rsvg)); then
    run "$@"
  else
    echo "make_content: skipped $* (rsvg-convert missing: apt-get install librsvg2-bin)" >&2
  fi
}

run python3 "$C/levels/tools/make_levels.py"      # level art sources (SVG) and designs
art sh "$C/levels/art/render.sh"                  # level art PNGs
run python3 "$C/levels/tools/make_templates.py"   # templates, pools, subscenes, index, materials
run python3 "$C/tutorial/make_tutorial.py"        # tutorial hands of levels 1 and 2
art python3 "$C/ui/tools/make_ui.py"              # main screen art
art python3 "$C/ui/tools/make_skins_art.py"       # skin and gift screen art
run python3 "$C/ui/tools/make_scene.py"           # scenes/Game.json (with the skin screens and ad parts)
art python3 "$C/erasers/tools/make_erasers.py"    # eraser skins, assets and catalogue
art python3 "$C/feedback/make_feedback.py"        # stroke feedback sprites
run python3 "$C/sounds/src/synth.py"              # sounds

# The level select's previews: the built level tool renders every level template
# (QUORVEL_LEVELS names it; default build/quorvel-levels). Without it they are left as they are.
levels_tool="${QUORVEL_LEVELS:-$ROOT/build/quorvel-levels}"
if [ -x "$levels_tool" ]; then
  rm -rf "$C/levels/thumbs"
  run "$levels_tool" thumbs --content "$C" --out "$C/levels/thumbs" --size 192x342
else
  echo "make_content: skipped the level previews (no $levels_tool: build it first)" >&2
fi

if ((check)); then
  find "$C" -name __pycache__ -prune -exec rm -rf {} +
  if ! diff -rq "$ROOT/content" "$C" -x __pycache__; then
    echo "make_content: the checked-in content differs from what the generators make;" \
         "run scripts/make_content.sh and commit the result" >&2
    exit 1
  fi
  echo "make_content: checked-in content matches the generators" >&2
fi
