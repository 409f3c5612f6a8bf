#!/bin/sh
# Renders every level art source (src/<folder>/<layer>.svg) to <folder>/<layer>.png at
# 100 px per world unit. Sources come from content/levels/tools/make_levels.py.
set -e
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }
n=0
for dir in src/*/; do
  folder=$(basename "$dir")
  mkdir -p "$folder"
  rm -f "$folder"/*.png
  for svg in "$dir"*.svg; do
    [ -e "$svg" ] || continue
    rsvg-convert "$svg" -o "$folder/$(basename "$svg" .svg).png"
    n=$((n + 1))
  done
done
echo "rendered $n layers"
