#!/usr/bin/env bash
# Shared set-up for play.sh, test.sh and bench.sh: install the Debian packages that are
# missing (quietly), then configure the build tree once.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_BUILD:-$ROOT/build}"

PACKAGES=(ca-certificates g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev fonts-noto-core
          fonts-noto-cjk libstb-dev libglm-dev nlohmann-json3-dev libspdlog-dev
          libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev python3
          librsvg2-bin clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j"${QUORVEL_JOBS:-$(nproc)}"
