#!/usr/bin/python3
"""Subsets the fonts the content names to the characters the content uses, for the web build.

  subset_fonts.py CONTENT OUT

Every text file of CONTENT (the text table, scenes with the language names, level files) gives
its characters; each font of CONTENT/text/fonts/*.json is written under OUT at the path it
names (an absolute system path becomes OUT/usr/share/...), every face of a collection kept in
its place so that `faceIndex` still holds. Needs Debian's python3-fonttools.
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_SUFFIXES = (".json", ".tsv", ".txt", ".md")
# Always drawable: what code adds to content texts (numbers, spaces, the replacement mark).
ALWAYS = set(range(0x20, 0x7F)) | {0xA0, 0x2026, 0xFFFD, 0x00D7}


def content_characters(content):
    chars = set(ALWAYS)
    for dirpath, _, files in os.walk(content):
        for name in files:
            if name.endswith(TEXT_SUFFIXES):
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return chars


def subset_face(font, chars):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=chars)
    subsetter.subset(font)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    content, out = argv[1], argv[2]
    chars = content_characters(content)
    files = {}
    fonts_dir = os.path.join(content, "text", "fonts")
    for name in sorted(os.listdir(fonts_dir)):
        if name.endswith(".json"):
            with open(os.path.join(fonts_dir, name), encoding="utf-8") as f:
                spec = json.load(f)
            path = spec["file"] if os.path.isabs(spec["file"]) else os.path.join(content, spec["file"])
            files[path] = spec["file"]
    for path, named in sorted(files.items()):
        target = os.path.join(out, named.lstrip("/")) if os.path.isabs(named) else os.path.join(out, "content", named)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if path.lower().endswith((".ttc", ".otc")):
            collection = TTCollection(path)
            for face in collection.fonts:
                subset_face(face, chars)
            collection.save(target)
        else:
            face = TTFont(path)
            subset_face(face, chars)
            face.save(target)
        print(f"fonts: {named}: {os.path.getsize(path) // 1024} KB -> {os.path.getsize(target) // 1024} KB")
    print(f"fonts: {len(chars)} characters from the content")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
