#!/usr/bin/env bash
# Builds the browser version into out/web/ (index.html, the module, the content and the fonts
# subset to what the content uses, the level subscenes as packs in levels/), installing what is
# missing. ./web.sh --serve then serves it on 127.0.0.1 and prints the address (--port N to
# choose the port).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
BUILD="${QUORVEL_WEB_BUILD:-$ROOT/build-web}"
OUT="$ROOT/out/web"
JOBS="${QUORVEL_JOBS:-$(nproc)}"

if [ "${1:-}" = "--serve" ]; then
  shift
  [ -f "$OUT/index.html" ] || "$0"
  exec python3 "$ROOT/scripts/web_serve.py" "$OUT" "$@"
fi

PACKAGES=(emscripten nodejs cmake ninja-build libstb-dev libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev googletest
          python3-fonttools fonts-noto-core fonts-noto-cjk)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Debian's emscripten runs its JavaScript optimiser with the system's node modules.
export NODE_PATH=/usr/share/nodejs

# The page's files: the content and, at the system paths the content names, the font subsets
# (made again only when the content's texts change).
FILES="$BUILD/page-files"
mkdir -p "$FILES"
stamp="$(find "$ROOT/content" -type f \( -name '*.json' -o -name '*.tsv' -o -name '*.txt' -o -name '*.md' \) -print0 |
         sort -z | xargs -0 cat | sha1sum | cut -d' ' -f1)"
if [ "$(cat "$BUILD/fonts.stamp" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$FILES/usr"
  /usr/bin/python3 "$ROOT/scripts/subset_fonts.py" "$ROOT/content" "$FILES"
  echo "$stamp" > "$BUILD/fonts.stamp"
fi
# The page holds what the game reads (no authoring sources); each level subscene's files go
# into a pack of their own, fetched when a level first needs them (level_packs.json lists them).
PACKS="$BUILD/page-packs"
rm -rf "$FILES/content" "$PACKS"
cp -r "$ROOT/content" "$FILES/content"
find "$FILES/content" \( -name '*.py' -o -name '__pycache__' -o -name '*.md' -o -name '*.sh' \) -prune -exec rm -rf {} +
rm -rf "$FILES/content/levels/art/src" "$FILES/content/levels/design" "$FILES/content/levels/tools"
# The level tool's tables over all levels (quorvel-levels); the game never reads them.
rm -f "$FILES/content/scenes/LevelPreview.json" "$FILES/content/levels/pools/LevelCollection.json" \
      "$FILES/content/levels/pools/LevelPoolFragment.json"
python3 "$ROOT/scripts/web_packs.py" "$FILES/content" "$PACKS"

if [ ! -f "$BUILD/build.ninja" ]; then
  emcmake cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WEB_DATA="$FILES" >/dev/null
fi
# The packed files change without the module's sources changing.
rm -f "$BUILD/quorvel.js"
cmake --build "$BUILD" -j"$JOBS"

mkdir -p "$OUT"
cp "$BUILD/quorvel.js" "$BUILD/quorvel.wasm" "$BUILD/quorvel.data" "$ROOT/platform/web/page/index.html" "$OUT/"
rm -rf "$OUT/levels"
cp -r "$PACKS/levels" "$OUT/levels"
rm -f "$OUT/test_page.js"
echo "web: out/web/ ready ($(du -sh "$OUT" | cut -f1)); ./web.sh --serve to play it"
