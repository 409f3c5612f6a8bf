#!/usr/bin/env bash
# Install what is missing, build, and run every test. Exit status is the tests'.
# Where clang is installed, every fuzz target also runs over its corpus and the crash inputs
# found so far (tests/fuzz), in the sanitizer tree (build-asan, clang with address and
# undefined-behaviour checks), which CI then builds whole for the sanitizer run. Where emscripten
# and Chromium install, the web build (./web.sh, build-web) is tested in headless Chromium
# (QUORVEL_WEB_TESTS=0: not).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
status=0
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?
if command -v clang++ > /dev/null; then
  SAN="$("$ROOT/scripts/sanitizer_tree.sh")"
  cmake --build "$SAN" -j"${QUORVEL_JOBS:-$(nproc)}" --target fuzz_targets
  (cd "$SAN" && ctest --output-on-failure -R '^fuzz_corpus_') || status=$?
fi
if [ "${QUORVEL_WEB_TESTS:-1}" != 0 ]; then
  if "$ROOT/scripts/web_packages.sh"; then
    "$ROOT/web.sh" && "$ROOT/tests/web/browser_tests.sh" "$BUILD/quorvel" || status=1
  else
    echo "test.sh: no emscripten or Chromium to be had; the browser tests are left out"
  fi
fi
exit $status
