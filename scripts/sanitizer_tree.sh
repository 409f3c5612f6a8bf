#!/usr/bin/env bash
# The one sanitizer configuration: a clang tree with address and undefined-behaviour checks
# (float-cast-overflow included) that also builds the fuzz targets. Configures it when needed
# and prints its folder. QUORVEL_ASAN_BUILD overrides the folder (default build-asan).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="${QUORVEL_ASAN_BUILD:-$ROOT/build-asan}"
# A tree first configured with another compiler is made again: the fuzz targets need clang.
if [ -f "$TREE/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER_ID:INTERNAL=Clang\|^CMAKE_CXX_COMPILER:FILEPATH=.*clang' "$TREE/CMakeCache.txt"; then
  echo "sanitizer tree: $TREE was not configured with clang; configuring it again" >&2
  rm -rf "$TREE"
fi
if [ ! -f "$TREE/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON >/dev/null
fi
echo "$TREE"
