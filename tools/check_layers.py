#!/usr/bin/env python3
"""Checks that every #include of the game's sources points down the house:
the machine, the state, the screen kit, what screens share, the screens,
and the loop on top.  An include of a higher layer, or of a backend or a
library of the machine's from game code, is an error.

    check_layers.py [source folder]      exit status 1 on any error
"""
import os
import re
import sys

# Bottom up.  A file may include its own layer and any below it.
LAYERS = [
    ("machine", ["platform/platform.h", "platform/testing.h", "platform/core/", "platform/fonts/"]),
    ("backends", ["platform/sdl/", "platform/headless/", "platform/web/"]),
    ("state", ["frame/state/"]),
    ("kit", ["ui/"]),
    ("shared", ["frame/shared/"]),
    ("screens", ["title/", "setup/", "dialogs/", "game/", "evaluation/"]),
    ("loop", ["frame/loop/"]),
]
# What the game may see of the machine: its one header.
GAME = ["frame/", "ui/", "title/", "setup/", "dialogs/", "game/", "evaluation/"]
MACHINE_ONLY = ["platform/core/", "platform/fonts/", "platform/sdl/", "platform/headless/", "platform/web/",
                "platform/testing.h"]
# The program entries choose their backend.
ENTRIES = ["frame/loop/main.cpp", "frame/loop/main_web.cpp"]
FOREIGN = re.compile(r"^(SDL|emscripten)")


def layer_of(path):
    for i, (_, prefixes) in enumerate(LAYERS):
        if any(path == p or path.startswith(p) for p in prefixes):
            return i
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    errors = []
    for top in ["platform", "frame", "ui", "title", "setup", "dialogs", "game", "evaluation"]:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                mine = layer_of(path)
                game = any(path.startswith(p) for p in GAME) and path not in ENTRIES
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                        if not m:
                            continue
                        target = m.group(2)
                        where = "%s:%d" % (path, number)
                        if m.group(1) == "<":
                            if game and FOREIGN.match(target):
                                errors.append("%s: game code includes <%s>" % (where, target))
                            continue
                        if game and any(target.startswith(p) for p in MACHINE_ONLY):
                            errors.append("%s: game code includes %s; it sees platform/platform.h only" % (where, target))
                            continue
                        theirs = layer_of(target)
                        if mine is None or theirs is None or path in ENTRIES:
                            continue
                        if theirs > mine:
                            errors.append("%s: %s (%s) includes %s (%s), a layer above it"
                                          % (where, path, LAYERS[mine][0], target, LAYERS[theirs][0]))
    for e in errors:
        print(e)
    print("layers: %d includes point up" % len(errors) if errors else "layers: every include points down")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
