#!/usr/bin/env bash
# Install what is missing, build, and run every test. Exit status is the tests'.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"
cd "$BUILD"
ctest --output-on-failure -j"${QUORVEL_JOBS:-$(nproc)}" "$@"
