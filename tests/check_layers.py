#!/usr/bin/env python3
"""Fails on any #include that runs against the layer graph.

usage: check_layers.py SOURCE_DIR LAYER=BELOW,...   (the layers from the bottom up,
       each with the layers it stands on, as CMakeLists.txt states them)

A source folder may include its own headers and those of the layers it stands
on, directly or through others.
The window backends (platform/sdl, platform/x11, platform/headless) sit on
platform/ and are chosen by the shell (the SDL one also uses the Xlib one's
helpers under SDL's own X11 window), so only app/ and the tests may include them. The data
generator (tools/) stands apart and shares platform/ only. Tests follow the
folder they mirror, with the backends besides; the screens are tested in the
real shell, and the tests of the installation data read it through everything.
The shared test support (tests/support) serves every folder, so it includes
platform/ alone.
"""

import os
import re
import sys

BACKENDS = ("platform/sdl", "platform/x11", "platform/headless")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(relpath, layers):
    """The layer, backend or other top folder a repository path lies in."""
    for backend in BACKENDS:
        if relpath.startswith(backend + "/"):
            return backend
    top = relpath.split("/", 1)[0]
    return top if top in layers or top == "tools" else None


def parse_graph(entries):
    """The layers in order, and each one's folders below it, direct or not."""
    layers, below = [], {}
    for entry in entries:
        layer, _, on = entry.partition("=")
        direct = [name for name in on.split(",") if name]
        for name in direct:
            if name not in below:
                raise SystemExit(f"{layer} stands on {name}, which is not stated before it")
        below[layer] = set(direct).union(*(below[name] for name in direct))
        layers.append(layer)
    return layers, below


def allowed(source, graph, test):
    """The folders that files of `source` may include."""
    if source == "platform/sdl":
        return {"platform", source, "platform/x11"}  # SDL's X11 driver shares Xlib's helpers
    if source in BACKENDS:
        return {"platform", source}
    if source == "tools":
        return {"platform", "tools"}
    below = graph[source] | {source}
    if source == "app" or test:
        below |= set(BACKENDS)
    if test and source == "screens":
        below.add("app")
    return below


def resolve(root, including, name):
    """The repository path an include names, or None for one outside the tree."""
    for base in (os.path.dirname(including), ""):
        path = os.path.normpath(os.path.join(base, name))
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path
    return name


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root = sys.argv[1]
    layers, graph = parse_graph(sys.argv[2:])
    checked = {}
    for top in layers + ["tools", "tests"]:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), root)
                if top == "tests":
                    mirrored = folder_of(os.path.relpath(rel, "tests"), layers)
                    if mirrored == "tools":
                        continue
                    if mirrored is None:
                        # The shared test support serves every folder's tests.
                        mirrored = {"sdl": "platform/sdl", "support": "platform"}.get(rel.split("/")[1])
                    if mirrored:
                        checked[rel] = (mirrored, True)
                else:
                    checked[rel] = (folder_of(rel, layers), False)

    faults = 0
    for rel, (source, test) in sorted(checked.items()):
        if source is None:
            continue
        ok = allowed(source, graph, test)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = folder_of(resolve(root, rel, m.group(1)), layers)
                if target is None or target in ok:
                    continue
                order = [layer for layer in layers if layer in ok] + sorted(ok & set(BACKENDS))
                print(f"{rel}:{number}: includes \"{m.group(1)}\" from {target}/; "
                      f"{'tests of ' if test else ''}{source}/ may include only {', '.join(order)}")
                faults += 1
    stated = "; ".join(f"{layer} on {', '.join(sorted(graph[layer])) or 'nothing'}" for layer in layers)
    if faults:
        print(f"{faults} include(s) against the layer graph: {stated}")
        return 1
    print(f"{len(checked)} files follow the layer graph: {stated}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
