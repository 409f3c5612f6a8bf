#!/usr/bin/env bash
# The browser stage: the web build's own tests under node (ctest in its build folder: the
# sprite loops' bytes, WebAssembly SIMD against scalar), then the web build (out/web, ./web.sh)
# in headless Chromium, served from a local server. The page takes level 1's picture after
# fixed frames and compares it with the desktop's (differences only inside text boxes, where the
# page draws with stb_truetype), plays ten levels through touches posted on its canvas ("N
# passed, M failed"), after a reload finds the record in IndexedDB, and without IndexedDB plays
# on in memory, says so, and leaves the stored record be.
# The level subscenes are packs fetched when first needed: the page's first download leaves them
# out, and level 11 (the second subscene) comes up after the reload, its pack's first two
# fetches failing (the loading screen says so and tries again).
#   browser_tests.sh NATIVE_GAME   (the desktop executable, for the reference frame)
# QUORVEL_WEB_KEEP=DIR keeps the report, the page's picture and the desktop's in DIR.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
NATIVE="${1:-$ROOT/build/quorvel}"
LEVELS=10
FRAMES=240
# shellcheck source=tests/web/page_session.sh
source "$ROOT/tests/web/page_session.sh"
page_keep() {
  if [ -n "${QUORVEL_WEB_KEEP:-}" ]; then
    mkdir -p "$QUORVEL_WEB_KEEP"
    cp "$work"/*.png "$work/report.jsonl" "$work/site/native.png" "$QUORVEL_WEB_KEEP/" 2>/dev/null || true
  fi
}

page_site
cp "$ROOT/tests/web/test_page.js" "$work/site/"

WEB_BUILD="${QUORVEL_WEB_BUILD:-$ROOT/build-web}"
(cd "$WEB_BUILD" && ctest --output-on-failure --no-tests=error) > "$work/node.log" 2>&1 && node_ok=1 || { node_ok=0; cat "$work/node.log"; }
node_summary="$(grep -E 'tests passed|tests failed' "$work/node.log" | tail -1 || true)"

# The desktop's frame under the same conditions: a fresh record, repeatable run, fixed frames.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$NATIVE" --headless --frames "$FRAMES" --record "$work/native.rec" \
  --data "$work/native-data" --shot "$work/site/native.png" > "$work/native.log" 2>&1 ||
  { cat "$work/native.log"; echo "browser tests: the desktop frame could not be made"; exit 1; }

page_serve "$work/report.jsonl"
page_open "frames=$FRAMES" --autoplay-policy=no-user-gesture-required
for _ in $(seq 600); do
  grep -q '"phase": *"done"' "$work/report.jsonl" 2>/dev/null && break
  kill -0 "$browser" 2>/dev/null || break
  sleep 0.5
done

python3 - "$work/report.jsonl" "$LEVELS" "$node_ok" "$node_summary" "$work/site" <<'PY'
import json, os, re, sys
path, levels, node_ok, node_summary, site = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1", sys.argv[4], sys.argv[5]
phases = {}
try:
    for line in open(path, encoding="utf-8"):
        if line.strip():
            r = json.loads(line)
            phases[r["phase"]] = r
except FileNotFoundError:
    pass
failed = checks = 0
def check(ok, what, detail=""):
    global failed, checks
    checks += 1
    print(("ok     " if ok else "FAILED ") + what + (f" ({detail})" if detail else ""))
    failed += not ok
check(node_ok, "the web build's tests under node", node_summary or "no ctest summary")
shot = phases.get("shot", {})
check("outside" in shot and shot["outside"] == 0, "level 1 matches the desktop's frame outside the text boxes",
      shot.get("error") or f"{shot.get('differ')} pixels differ, {shot.get('outside')} outside {shot.get('boxes')} text boxes"
      + (f", first at {shot.get('firstOutside')}" if shot.get("outside") else ""))
play = phases.get("autoplay", {}).get("lines", [])
for l in play:
    if l.startswith(("level ", "ads:", "frame time:")):
        print("       " + l)
summary = [l for l in play if re.fullmatch(r"\d+ passed, \d+ failed", l)]
check(bool(summary) and summary[-1] == f"{levels} passed, 0 failed", f"automated play of {levels} levels in the page",
      summary[-1] if summary else "no summary line")
record = [l for l in phases.get("reload", {}).get("lines", []) if l.startswith("record: level ")]
check(bool(record) and record[0] == f"record: level {levels + 1}", "a reload keeps the record",
      record[0] if record else "no record line")
reload = phases.get("reload", {})
in_play = [l for l in reload.get("lines", []) if l.startswith("level in play: ")]
refused = [l for l in reload.get("lines", []) if "LevelSubscene_2.pack could not be fetched: connection lost" in l]
check(bool(in_play) and in_play[0] == f"level in play: {levels + 1}" and "LevelSubscene_2.pack" in reload.get("packs", [])
      and len(refused) == 2,
      f"level {levels + 1}, in the second subscene, comes up once its pack arrives, after two failed fetches",
      (in_play[0] if in_play else "no level came up") + f"; {len(refused)} failed fetches; packs fetched: "
      + ", ".join(reload.get("packs", [])))
site_bytes = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(site) for f in fs
                 if f not in ("test_page.js", "native.png"))
autoplay = phases.get("autoplay", {})
initial = autoplay.get("initialBytes", 0)
check(0 < initial < site_bytes / 2 and "LevelSubscene_1.pack" in autoplay.get("packs", []),
      "the first download leaves the level packs out; automated play fetches them",
      f"{initial / 1e6:.1f} MB of a {site_bytes / 1e6:.1f} MB site at the start, then "
      f"{autoplay.get('packBytes', 0) / 1e6:.1f} MB in " + ", ".join(autoplay.get("packs", [])))
memory = phases.get("memory", {})
memory_record = [l for l in memory.get("lines", []) if l.startswith("record: level ")]
check(bool(memory_record) and memory_record[0] == "record: level 1" and "progress" in memory.get("notice", ""),
      "without IndexedDB the game plays on in memory and says so", memory.get("notice") or "no notice")
kept = [l for l in phases.get("kept", {}).get("lines", []) if l.startswith("record: level ")]
check(bool(kept) and kept[0] == f"record: level {levels + 1}", "the record in IndexedDB outlives the visit without it",
      kept[0] if kept else "no record line")
errors = [l for p in phases.values() for l in p.get("lines", []) if l.startswith("page error") or "Aborted" in l]
check(not errors, "no page errors", "; ".join(errors[:3]))
print(f"browser tests: {checks - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
