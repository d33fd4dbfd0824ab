#!/usr/bin/env python3
"""The shots of the headless runs against their references, pixel for pixel.

usage: shots.py report RUNS_DIR
       shots.py accept RUNS_DIR REFERENCES_DIR [TEST/SHOT.png ...]

REFERENCES_DIR holds one folder per screen test (tests/screens/references/),
each with the reference pictures of that test's shots; RUNS_DIR holds the
tests' output folders (build/<dir>/screens-runs/). run_scripts.py compares a
run's shots with its test's references (compare_run) and leaves a picture of
the reference, the new shot and their difference side by side in
OUT_DIR/differs/ for each one that differs.

report   lists the shots that the last runs found different, with their
         side-by-side pictures; exits with 1 when there are any.
accept   writes those shots over their references; with TEST/SHOT.png
         arguments, adds those shots to the set (or replaces them) instead.
"""
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from png_reader import Png  # noqa: E402

# The side-by-side picture: panels apart by a gap on a dark ground; in the
# difference panel the reference dimmed, and every pixel that differs in magenta.
GAP = 8
GROUND = (40, 40, 40)
MARK = (255, 0, 255)


class Picture:
    """An RGB picture as rows of bytes."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            png = Png(f.read())
        rows = png.pixels()
        if png.channels == 4:
            rows = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
        return Picture(png.width, png.height, rows)

    def pixel(self, x, y):
        if x < self.width and y < self.height:
            return self.rows[y][3 * x:3 * x + 3]
        return None

    def turned(self, quarters):
        """Turned clockwise by quarters of a turn."""
        picture = self
        for _ in range(quarters % 4):
            w, h, rows = picture.width, picture.height, picture.rows
            picture = Picture(h, w, [b"".join(rows[h - 1 - x][3 * y:3 * y + 3] for x in range(h))
                                     for y in range(w)])
        return picture


def write_png(path, picture, level=9):
    """An 8-bit RGB PNG, every row with the Sub filter as the game writes its shots."""
    raw = bytearray()
    for row in picture.rows:
        raw.append(1)
        raw += row[:3]
        raw += bytes((row[i] - row[i - 3]) & 0xFF for i in range(3, len(row)))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), level)) + chunk(b"IEND", b""))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def header_and_raw(path):
    """The IHDR body and the inflated image data: equal for two files of the
    same writer exactly when their pixels are."""
    with open(path, "rb") as f:
        png = Png(f.read())
    return (png.width, png.height, png.depth, png.colour, png.interlace), png.raw


class Difference:
    def __init__(self, reference, shot):
        self.reference, self.shot = reference, shot
        self.count = 0
        self.box = None
        width, height = max(reference.width, shot.width), max(reference.height, shot.height)
        self.width, self.height = width, height
        self.mask = []
        for y in range(height):
            a = reference.rows[y] if y < reference.height else b""
            b = shot.rows[y] if y < shot.height else b""
            if a == b:
                self.mask.append(None)
                continue
            row = [a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] or 3 * x + 3 > min(len(a), len(b))
                   for x in range(width)]
            xs = [x for x, differs in enumerate(row) if differs]
            if not xs:
                self.mask.append(None)
                continue
            self.mask.append(row)
            self.count += len(xs)
            box = (xs[0], y, xs[-1], y)
            if self.box:
                box = (min(box[0], self.box[0]), self.box[1], max(box[2], self.box[2]), y)
            self.box = box

    def describe(self):
        size = "" if (self.reference.width, self.reference.height) == (self.shot.width, self.shot.height) else (
            ", %dx%d now, %dx%d in the reference" % (self.shot.width, self.shot.height, self.reference.width,
                                                    self.reference.height))
        x0, y0, x1, y1 = self.box
        return "%d pixels differ, within x %d-%d, y %d-%d of the upright picture%s" % (
            self.count, x0, x1, y0, y1, size)

    def side_by_side(self):
        """Reference, shot and difference side by side."""
        ground = bytes(GROUND)
        diff_rows = []
        for y in range(self.height):
            row = bytearray()
            mask = self.mask[y]
            for x in range(self.width):
                if mask is not None and mask[x]:
                    row += bytes(MARK)
                else:
                    p = self.reference.pixel(x, y) or self.shot.pixel(x, y) or ground
                    grey = (p[0] + p[1] + p[2]) // 9 + 24
                    row += bytes((grey, grey, grey))
            diff_rows.append(bytes(row))
        panels = [self.reference, self.shot, Picture(self.width, self.height, diff_rows)]
        height = max(p.height for p in panels) + 2 * GAP
        width = sum(p.width for p in panels) + 4 * GAP
        rows = []
        for y in range(height):
            row = bytearray(ground * GAP)
            for p in panels:
                py = y - GAP
                row += p.rows[py] if 0 <= py < p.height else ground * p.width
                row += ground * GAP
            rows.append(bytes(row))
        return Picture(width, height, rows)


def compare(reference_path, shot_path, quarters=0):
    """None when the shot shows the reference's pixels, else the Difference of
    the two turned clockwise by quarters (upright, as the window shows them)."""
    with open(reference_path, "rb") as f, open(shot_path, "rb") as g:
        if f.read() == g.read():
            return None
    if header_and_raw(reference_path) == header_and_raw(shot_path):
        return None
    difference = Difference(*(Picture.read(path).turned(quarters) for path in (reference_path, shot_path)))
    return difference if difference.count else None


# What a run leaves for the review: OUT_DIR/differs/ holds a side-by-side
# picture for every shot that differs, and LIST names them with what differs.
DIFFERS = "differs"
LIST = "list.txt"


def compare_run(out_dir, references_dir, quarters):
    """Compares the run's shots with the references of its test; quarters maps
    a shot's name to the quarter turns that show it upright. Returns the
    failures and the number of shots that matched."""
    if not os.path.isdir(references_dir):
        return [], 0
    failures, passed, listed = [], 0, []
    review_dir = os.path.join(out_dir, DIFFERS)
    for name in sorted(n for n in os.listdir(references_dir) if n.endswith(".png")):
        shot = os.path.join(out_dir, name)
        if not os.path.exists(shot):
            failures.append("%s: the run wrote no such shot, but it has a reference" % name)
            listed.append("%s: no shot" % name)
            continue
        difference = compare(os.path.join(references_dir, name), shot, quarters.get(name, 0))
        if not difference:
            passed += 1
            continue
        os.makedirs(review_dir, exist_ok=True)
        review = os.path.join(review_dir, name)
        write_png(review, difference.side_by_side(), level=6)
        failures.append("%s differs from its reference: %s; side by side: %s" % (name, difference.describe(), review))
        listed.append("%s: %s" % (name, difference.describe()))
    if listed:
        os.makedirs(review_dir, exist_ok=True)
        with open(os.path.join(review_dir, LIST), "w", encoding="utf-8") as f:
            f.write("\n".join(listed) + "\n")
    return failures, passed


def listed(runs_dir):
    """(test, shot name, what differs) of every shot the last runs found different."""
    out = []
    for test in sorted(os.listdir(runs_dir)) if os.path.isdir(runs_dir) else []:
        path = os.path.join(runs_dir, test, DIFFERS, LIST)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                out += [(test,) + tuple(line.split(": ", 1)) for line in f.read().splitlines() if line]
    return out


def report(runs_dir):
    found = listed(runs_dir)
    for test, name, what in found:
        review = os.path.join(runs_dir, test, DIFFERS, name)
        print("%s/%s: %s" % (test, name, what))
        if os.path.exists(review):
            print("    " + review)
    if found:
        print("%d shots differ from their references; each picture shows the reference, the new shot "
              "and the difference (magenta) side by side" % len(found))
    return 1 if found else 0


def accept(runs_dir, references_dir, added):
    """Writes the shots that differ (or those named TEST/SHOT.png) over their references."""
    chosen = [tuple(a.split("/", 1)) for a in added] if added else [
        (test, name) for test, name, what in listed(runs_dir) if what != "no shot"]
    for test, name in chosen:
        shot = os.path.join(runs_dir, test, name)
        if not os.path.exists(shot):
            print("%s/%s: no such shot in %s" % (test, name, runs_dir))
            return 1
        reference = os.path.join(references_dir, test, name)
        os.makedirs(os.path.dirname(reference), exist_ok=True)
        write_png(reference, Picture.read(shot))
        print("accepted %s/%s" % (test, name))
    gone = [(test, name) for test, name, what in listed(runs_dir) if what == "no shot"]
    for test, name in gone:
        print("%s/%s: the run wrote no such shot; remove or rename the reference by hand" % (test, name))
    print("%d references written" % len(chosen))
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "report":
        return report(argv[2])
    if len(argv) >= 4 and argv[1] == "accept":
        return accept(argv[2], argv[3], argv[4:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
