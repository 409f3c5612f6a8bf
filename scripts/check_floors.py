#!/usr/bin/env python3
"""Keeps the floors: each folder includes only its own floor and those below it, only the
SDL wing, the executables and their tests see SDL or libcurl, and only the browser wing sees
emscripten.

  check_floors.py ROOT          exit 1, listing every include that breaks a floor
  check_floors.py --self-test   proves the check fails on a tree that breaks each rule
"""
import os
import re
import sys
import tempfile

# Lowest first. A folder may include its own floor and every floor before it.
GAME_FLOORS = ["foundation", "erasing", "progress", "monetisation", "ui", "level", "tools", "app"]
PLATFORM = ["platform/core", "platform/render", "platform/audio", "platform/services", "platform/ui"]

# What each platform wing may include (the SDL wing sits on all of them).
WINGS = {
    "platform/core": ["platform/core"],
    "platform/render": ["platform/core", "platform/render"],
    "platform/audio": ["platform/core", "platform/audio"],
    "platform/services": ["platform/core", "platform/services"],
    "platform/ui": ["platform/core", "platform/render", "platform/ui"],
    "platform/sdl": PLATFORM + ["platform/sdl"],
    "platform/web": PLATFORM + ["platform/web"],
}

# Who may see the SDL wing and the system headers of SDL and libcurl.
DESKTOP = ("platform/sdl", "app", "tests/platform/sdl", "tests/app")
SYSTEM_DESKTOP = re.compile(r"#\s*include\s*<\s*(SDL[^>]*|curl/[^>]*)>")
# Who may see the browser wing, and emscripten's own headers (the wing alone).
BROWSER = ("platform/web", "app")
SYSTEM_BROWSER = re.compile(r"#\s*include\s*<\s*emscripten[^>]*>")
LOCAL_INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".in")


def allowed_prefixes(folder):
    """Include prefixes a file in `folder` (relative, with slashes) may use; None: not checked."""
    if folder.startswith("tests/"):
        # A test sits above what it tests: engine tests see the whole engine, game tests the
        # whole game (they drive the game scene), never the reverse.
        rest = folder[len("tests/"):]
        if rest.startswith("support"):
            return None
        if rest.startswith("platform/"):
            return PLATFORM + ["support/"] + (["platform/sdl"] if rest.startswith("platform/sdl") else [])
        return PLATFORM + GAME_FLOORS + ["support/"] + (["platform/sdl"] if sees_desktop(folder) else [])
    if folder.startswith("bench"):
        return PLATFORM + GAME_FLOORS + ["bench"]
    for wing, allowed in WINGS.items():
        if folder == wing or folder.startswith(wing + "/"):
            return allowed
    top = folder.split("/")[0]
    if top in GAME_FLOORS:
        floors = PLATFORM + GAME_FLOORS[: GAME_FLOORS.index(top) + 1]
        return floors + (["platform/sdl", "platform/web"] if top == "app" else [])
    return None


def in_folders(folder, folders):
    return any(folder == d or folder.startswith(d + "/") for d in folders)


def sees_desktop(folder):
    return in_folders(folder, DESKTOP)


def check(root):
    problems = []
    for top in GAME_FLOORS + ["platform", "tests", "bench"]:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            folder = os.path.relpath(dirpath, root).replace(os.sep, "/")
            allowed = allowed_prefixes(folder)
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                rel = f"{folder}/{name}"
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if SYSTEM_DESKTOP.search(line) and not sees_desktop(folder):
                            problems.append(f"{rel}:{number}: SDL and libcurl belong to platform/sdl: {line.strip()}")
                        if SYSTEM_BROWSER.search(line) and not in_folders(folder, ("platform/web",)):
                            problems.append(f"{rel}:{number}: emscripten belongs to platform/web: {line.strip()}")
                        m = LOCAL_INCLUDE.search(line)
                        if not m or allowed is None:
                            continue
                        target = m.group(1)
                        if "/" not in target:
                            continue  # a header beside the file
                        if target.startswith("platform/sdl/") and not sees_desktop(folder):
                            problems.append(f"{rel}:{number}: only app/ and the back-ends' tests include {target}")
                        elif target.startswith("platform/web/") and not in_folders(folder, BROWSER):
                            problems.append(f"{rel}:{number}: only app/ includes {target}")
                        elif not any(target.startswith(p + ("" if p.endswith("/") else "/")) for p in allowed):
                            if os.path.exists(os.path.join(root, target)):
                                problems.append(f"{rel}:{number}: {folder} is below {target}")
    return problems


def self_test():
    cases = [
        ("erasing/brush.cpp", '#include "progress/catalogue.h"\n', "progress/catalogue.h", True),
        ("platform/core/engine.cpp", '#include "platform/render/render.h"\n', "platform/render/render.h", True),
        ("ui/screen.cpp", "#include <SDL.h>\n", None, True),
        ("monetisation/net.cpp", "#include <curl/curl.h>\n", None, True),
        ("level/game.cpp", '#include "platform/sdl/desktop.h"\n', "platform/sdl/desktop.h", True),
        ("tests/platform/core/engine_test.cpp", '#include "level/game.h"\n', "level/game.h", True),
        ("tests/progress/record_test.cpp", "#include <SDL.h>\n", None, True),
        ("ui/screen.cpp", '#include "progress/catalogue.h"\n', "progress/catalogue.h", False),
        ("app/main.cpp", '#include "platform/sdl/desktop.h"\n', "platform/sdl/desktop.h", False),
        ("tests/platform/sdl/window_test.cpp", "#include <SDL.h>\n", None, False),
        ("app/main.cpp", "#include <emscripten/html5.h>\n", None, True),
        ("platform/sdl/window_sdl.cpp", "#include <emscripten.h>\n", None, True),
        ("ui/screen.cpp", '#include "platform/web/browser.h"\n', "platform/web/browser.h", True),
        ("platform/web/page.cpp", "#include <emscripten/html5.h>\n", None, False),
        ("platform/web/page.cpp", '#include "platform/services/net.h"\n', "platform/services/net.h", False),
        ("app/web_main.cpp", '#include "platform/web/browser.h"\n', "platform/web/browser.h", False),
    ]
    failures = 0
    for path, text, target, should_fail in cases:
        with tempfile.TemporaryDirectory() as root:
            for p, body in [(path, text)] + ([(target, "")] if target else []):
                full = os.path.join(root, p)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "a", encoding="utf-8") as f:
                    f.write(body)
            failed = bool(check(root))
            if failed != should_fail:
                failures += 1
                print(f"self-test: {path} with {text.strip()}: expected {'a failure' if should_fail else 'a pass'}")
    print("self-test: " + ("ok" if not failures else f"{failures} case(s) wrong"))
    return 1 if failures else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else "."
    problems = check(root)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"floors: {len(problems)} include(s) break the floors (README, 'Layout')", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
