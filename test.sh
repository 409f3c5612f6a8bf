#!/usr/bin/env bash
# Install what is missing, build, and run every test. Exit status is the tests'.
# Where clang is installed, every fuzz target also runs over its corpus and the crash inputs
# found so far (tests/fuzz), in its own tree (build-fuzz).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
status=0
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?
if command -v clang++ > /dev/null; then
  FUZZ="${QUORVEL_FUZZ_BUILD:-$ROOT/build-fuzz}"
  if [ ! -f "$FUZZ/build.ninja" ]; then
    CXX=clang++ cmake -S "$ROOT" -B "$FUZZ" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON > /dev/null
  fi
  cmake --build "$FUZZ" -j"${QUORVEL_JOBS:-$(nproc)}" --target fuzz_targets
  (cd "$FUZZ" && ctest --output-on-failure -R '^fuzz_corpus_') || status=$?
fi
exit $status
