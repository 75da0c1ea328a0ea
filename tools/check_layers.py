#!/usr/bin/env python3
"""Checks that every #include of the game's sources points down the house:
the machine, the state, the screen kit, the screens, and the program on
top.  An include of a higher layer, of a backend or of the machine's
insides from game code, or of SDL or emscripten from game code, is an
error.

    check_layers.py [source folder]      exit status 1 on any error
    check_layers.py --self-test [source folder]
                                         plants each kind of error in a copy
                                         of the sources; exit status 1 if
                                         one of them is not found

The layers are the top-level folders, bottom up, in the one table below.
Inside the machine, a backend is a folder of platform/ whose sources
include platform/core/backend.h, and it sits above the portable core; a
program entry is a file of the top layer that holds a main(), and it alone
may include a backend's header.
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


def check(root):
    """The errors, the backends and the entries of the sources at root."""
    backends = backend_folders(root)
    if not backends:
        return ["no backend found under platform/"], [], set()

    def is_backend(path):
        return any(path.startswith(b) for b in backends)

    # The entries: the top layer's files that hold a program's main(), the
    # only game code that may start a backend.
    top = LAYERS[-1][1]
    main_function = re.compile(r"^\s*int\s+main\s*\(", re.M)
    entries = set()
    for p in sources(root, top):
        with open(os.path.join(root, p), encoding="utf-8") as f:
            if main_function.search(f.read()):
                entries.add(p)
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
    return errors, backends, entries


# One of each kind of error: the file it goes into and the include.
PLANTED = [
    ("program/program.cpp", '"platform/sdl/sdl_backend.h"'),  # a backend outside an entry
    ("screens/title/title.cpp", '"platform/core/backend.h"'),  # the machine's insides
    ("screens/title/title.cpp", "<SDL.h>"),
    ("platform/core/core.cpp", '"platform/sdl/sdl_backend.h"'),  # the core on a backend
    ("history/report.cpp", '"ui/bitmap_text.h"'),  # the history drawing
    ("state/files.cpp", '"screens/title/title.h"'),  # a layer above
]


def self_test(root):
    import shutil
    import tempfile
    failed = 0
    with tempfile.TemporaryDirectory(prefix="vp-layers-") as copy:
        for _, prefix in LAYERS:
            shutil.copytree(os.path.join(root, prefix), os.path.join(copy, prefix))
        if check(copy)[0]:
            print("layers self-test: the copy fails before anything is planted")
            return 1
        for path, include in PLANTED:
            with open(os.path.join(copy, path), encoding="utf-8") as f:
                kept = f.read()
            with open(os.path.join(copy, path), "w", encoding="utf-8") as f:
                f.write("#include %s\n%s" % (include, kept))
            found = check(copy)[0]
            print("%s  %s including %s" % ("caught" if found else "MISSED", path, include))
            failed += not found
            with open(os.path.join(copy, path), "w", encoding="utf-8") as f:
                f.write(kept)
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    testing = args[:1] == ["--self-test"]
    args = args[1:] if testing else args
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if testing:
        return self_test(root)
    errors, backends, entries = check(root)
    for e in errors:
        print(e)
    print("layers: %d includes point up" % len(errors) if errors else
          "layers: every include points down (backends %s; entries %s)"
          % (", ".join(backends), ", ".join(sorted(entries))))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
