#!/usr/bin/env python3
"""Checks that every #include of the game's sources points down the house:
the machine, the state, the screen kit, the screens, and the program on
top.  An include of a higher layer, of a backend or of the machine's
insides from game code, or of SDL or emscripten from game code, is an
error.

    check_layers.py [source folder]      exit status 1 on any error

The layers are the top-level folders, bottom up, in the one table below.
Inside the machine, a backend is a folder of platform/ whose sources
include platform/core/backend.h, and it sits above the portable core; a
program entry is a file of the top layer that includes a backend's header,
and it alone may.
"""
import os
import re
import sys

# Bottom up.  A file may include its own layer and any below it.
LAYERS = [
    ("machine", "platform/"),
    ("state", "state/"),
    ("kit", "ui/"),
    ("screens", "screens/"),
    ("history", "history/"),
    ("program", "program/"),
]
# The history and its report sit beside the screens and draw nothing on
# the game's picture: they see no part of the screen kit.
DRAWS_NOTHING = {"history/": "ui/"}
# What game code may see of the machine: its one header.
MACHINE_HEADER = "platform/platform.h"
BACKEND_CONTRACT = "platform/core/backend.h"
FOREIGN = re.compile(r"^(SDL|emscripten)")
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def layer_of(path):
    for i, (_, prefix) in enumerate(LAYERS):
        if path.startswith(prefix):
            return i
    return None


def backend_folders(root):
    """platform/X/ for every X whose sources build on the backend contract."""
    found = set()
    for path in sources(root, "platform"):
        parts = path.split(os.sep)
        if len(parts) < 3 or path.startswith("platform/core/"):
            continue
        if any(target == BACKEND_CONTRACT for _, _, target in includes(root, path)):
            found.add("/".join(parts[:2]) + "/")
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    backends = backend_folders(root)
    if not backends:
        print("layers: no backend found under platform/")
        return 1

    def is_backend(path):
        return any(path.startswith(b) for b in backends)

    top = LAYERS[-1][1]
    entries = {p for p in sources(root, top)
               if any(not sys_ and is_backend(t) for _, sys_, t in includes(root, p))}
    errors = []
    for _, prefix in LAYERS:
        for path in sources(root, prefix):
            mine = layer_of(path)
            game = mine > 0
            for number, system, target in includes(root, path):
                where = "%s:%d" % (path, number)
                if system:
                    if game and FOREIGN.match(target):
                        errors.append("%s: game code includes <%s>" % (where, target))
                    continue
                if game and target.startswith("platform/") and target != MACHINE_HEADER:
                    if not (path in entries and is_backend(target)):
                        errors.append("%s: game code includes %s; it sees %s only" % (where, target, MACHINE_HEADER))
                    continue
                if mine == 0 and not is_backend(path) and is_backend(target):
                    errors.append("%s: the portable core includes the backend header %s" % (where, target))
                    continue
                if any(path.startswith(p) and target.startswith(kit) for p, kit in DRAWS_NOTHING.items()):
                    errors.append("%s: %s draws nothing, yet includes %s" % (where, path, target))
                    continue
                theirs = layer_of(target)
                if theirs is not None and theirs > mine:
                    errors.append("%s: %s (%s) includes %s (%s), a layer above it"
                                  % (where, path, LAYERS[mine][0], target, LAYERS[theirs][0]))
    for e in errors:
        print(e)
    print("layers: %d includes point up" % len(errors) if errors else
          "layers: every include points down (backends %s; entries %s)"
          % (", ".join(backends), ", ".join(sorted(entries))))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
