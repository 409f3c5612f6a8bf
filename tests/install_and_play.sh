#!/bin/sh
# Installs into a temporary prefix and plays one level with the installed game, from a folder
# that holds neither the source nor the build tree.
set -eu
cmake="$1"
build="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.txt" 2>&1 || { cat "$prefix/install.txt"; exit 1; }
test -f "$prefix/share/applications/quorvel.desktop" || { echo "no desktop entry installed"; exit 1; }
test -f "$prefix/share/icons/hicolor/256x256/apps/quorvel.png" || { echo "no icon installed"; exit 1; }
cd "$prefix"
"$prefix/bin/quorvel" --headless --data "$prefix/data" --autoplay 1 > "$prefix/out.txt" 2>&1 || { cat "$prefix/out.txt"; exit 1; }
grep -q '^1 passed, 0 failed$' "$prefix/out.txt" || { cat "$prefix/out.txt"; exit 1; }
