#!/usr/bin/env python3
"""Takes the level subscenes out of the web build's page files, one pack a subscene.

  web_packs.py CONTENT SITE

CONTENT is the page's copy of the content folder. Every file that only one level subscene
reaches (its scene, pool, templates, rigs and art, following the content paths named in JSON
files) and that nothing outside the subscenes reaches moves from CONTENT into
SITE/levels/<scene>.pack, the files one after another. CONTENT/level_packs.json lists each pack
with its files and their sizes; the page fetches a pack when a level first needs it. Files two
subscenes share stay in the page.
"""
import json
import os
import re
import sys

SUBSCENE = re.compile(r"scenes/(LevelSubscene_\d+)\.json$")
# Only level files travel in packs: what code loads by path lives elsewhere.
PACKABLE = ("levels/", "scenes/LevelSubscene_")
MANIFEST = "level_packs.json"
PACK_FOLDER = "levels"


def files_under(content):
    out = []
    for dirpath, _, names in os.walk(content):
        for name in names:
            out.append(os.path.relpath(os.path.join(dirpath, name), content).replace(os.sep, "/"))
    return sorted(out)


def references(content, rel, cache):
    """The content files a JSON file names."""
    if rel in cache:
        return cache[rel]
    found = set()
    if rel.endswith(".json"):
        def walk(value):
            if isinstance(value, str):
                if os.path.isfile(os.path.join(content, value)):
                    found.add(value)
            elif isinstance(value, dict):
                for v in value.values():
                    walk(v)
            elif isinstance(value, list):
                for v in value:
                    walk(v)
        with open(os.path.join(content, rel), encoding="utf-8") as f:
            walk(json.load(f))
    cache[rel] = found
    return found


def reach(content, roots, cache):
    seen, todo = set(), list(roots)
    while todo:
        rel = todo.pop()
        if rel in seen:
            continue
        seen.add(rel)
        todo.extend(references(content, rel, cache) - seen)
    return seen


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    content, site = argv[1], argv[2]
    files = files_under(content)
    cache = {}
    subscenes = {m.group(1): reach(content, [rel], cache) for rel in files if (m := SUBSCENE.match(rel))}
    in_subscenes = set().union(*subscenes.values()) if subscenes else set()
    boot = reach(content, [rel for rel in files if rel not in in_subscenes], cache)
    owners = {}
    for scene, reached in subscenes.items():
        for rel in reached:
            owners.setdefault(rel, []).append(scene)

    packs = []
    os.makedirs(os.path.join(site, PACK_FOLDER), exist_ok=True)
    for scene in sorted(subscenes, key=lambda s: int(s.rsplit("_", 1)[1])):
        own = sorted(rel for rel in subscenes[scene]
                     if owners[rel] == [scene] and rel not in boot and rel.startswith(PACKABLE))
        url = f"{PACK_FOLDER}/{scene}.pack"
        listed, total = [], 0
        with open(os.path.join(site, url), "wb") as pack:
            for rel in own:
                path = os.path.join(content, rel)
                with open(path, "rb") as f:
                    data = f.read()
                pack.write(data)
                listed.append({"path": rel, "bytes": len(data)})
                total += len(data)
                os.remove(path)
        packs.append({"url": url, "bytes": total, "files": listed})
    for dirpath, _, _ in os.walk(content, topdown=False):
        if dirpath != content and not os.listdir(dirpath):
            os.rmdir(dirpath)
    with open(os.path.join(content, MANIFEST), "w", encoding="utf-8") as f:
        json.dump({"packs": packs}, f, separators=(",", ":"))
        f.write("\n")
    moved = sum(p["bytes"] for p in packs)
    print(f"web_packs: {len(packs)} subscene packs, {moved / 1e6:.1f} MB fetched when first needed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
