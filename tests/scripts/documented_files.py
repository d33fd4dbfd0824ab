#!/usr/bin/env python3
"""Every file a run of the game wrote into the user's folders is one that the
README's "Where the files live" names: by its name, or inside a folder of the
game's that the table names.

usage: documented_files.py README SCRATCH
SCRATCH holds the run's XDG folders as the window tests lay them out: data,
config, cache and run. Prints each file that the README does not name, and
exits with 1 then.
"""
import os
import re
import sys

# The run's folders as the README writes them.
BASES = {"data": "~/.local/share", "config": "~/.config", "cache": "~/.cache", "run": "$XDG_RUNTIME_DIR"}


def table(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"### Where the files live\n(.*?)\n\n", text, re.S)
    return m.group(1) if m else ""


def main():
    readme, scratch = sys.argv[1:3]
    tokens = re.findall(r"`([^`]+)`", table(readme))
    names = {os.path.basename(t.rstrip("/")) for t in tokens if not t.endswith("/")}
    # Folders below the game's own ones (compose/), not the game's folders whole.
    folders = [t for t in tokens if re.fullmatch(r"[~$][^/]*(/[^/]+)*/jadewick/[^/]+/", t)]
    if not tokens:
        print("the README has no table of where the files live")
        return 1
    missing = []
    for kind, base in BASES.items():
        root = os.path.join(scratch, kind)
        for folder, _, files in os.walk(root):
            for name in files:
                path = base + "/" + os.path.relpath(os.path.join(folder, name), root)
                if name not in names and not any(path.startswith(f) for f in folders):
                    missing.append(path)
    for path in missing:
        print("the README does not say where %s comes from" % path)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
