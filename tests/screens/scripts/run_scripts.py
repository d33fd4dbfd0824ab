#!/usr/bin/env python3
"""Runs the game headless through one or more scripts, one run after the other
in the same user folders, and checks what the trace says.

usage: run_scripts.py [--planner PLANNER] [--references DIR] PROGRAM OUT_DIR DEVICE ORIENTATION SCRIPT...

DEVICE is WxH@DPI, ORIENTATION the stored screen orientation (0, 90 or 270).
OUT_DIR is emptied first; it receives the user folders, each run's trace and
the shots. Each picture in the references DIR must equal, pixel for pixel, the
shot of its name (shots.py; one that differs is left beside the reference and
their difference in OUT_DIR/differs/). The score table of scores() is in place before the first run. Run
number N is started with --seed N unless its plan names another seed.

Script lines are those of the game's --script option, except that:
  - tap, down, move, up and wheel take logical points in 1/96 inch, as the screen
    designs give them; they are scaled to the dpi and turned to the physical
    screen here; "c+N" or "c-N" is N units from the screen's centre (for what
    is centred, such as a question box, on screens of any shape), "r-N" and
    "b-N" N units from the right and the bottom edge, "fN" N units from the
    left or top edge of the design frame (the design's screen, 240 x 320
    upright or 320 x 240 lying, centred on a screen of another shape, where
    the screens around the game lay out); a point may also be @NAME, a point
    of the run's plan;
  - shot takes a bare file name, written to OUT_DIR;
  - "expect TEXT": TEXT must appear in the trace, after what the previous
    expect matched; a run fails on every "Error:" line of its trace that no
    expect matched;
  - "absent TEXT": TEXT must not appear between the previous expect's match
    and the next expect's;
  - "repeat N LINE" stands for N copies of LINE, and "repeat N {" up to a
    line "}" for N copies of the lines between, "{i}" in them standing for
    the copy's number (01, 02, ...);
  - "turned ANGLE": the screen was turned to ANGLE (0, 90 or 270) by the line
    before; the points and shots after it follow the new orientation.
  - "setting NAME VALUE": the stored setting NAME is VALUE (as the settings
    file writes it, "{program}" standing for the program's folder) for this
    run only;
  - "plan win|nomoves": PLANNER deals this run's board and plans a line of
    play that clears it or that runs out of moves; its points are @p1a, @p1b
    (the tiles of the first move), ..., @lasta, @lastb (the last move),
    @beside, @blocked, @other and (nomoves) @stuck; see tests/scripts/PlanGame.cpp;
  - "pair K" taps the two tiles of move K and waits for the pair to go;
    "pairs K L" does so for the moves K to L ("end": the last one);
    "fastpairs K L" as a fast player does: the first tile of each next pair
    100 ms after the last tile of a pair, during its fade;
    "keypairs K L" takes them with the keyboard: the plan's arrow keys to
    each tile, then Return on the first and Space on the second; "keyto
    NAME" sends the arrow keys to the tile NAME (pKa or pKb) alone;
  - "replaypairs K L": the trace names the moves K to L of the plan, in
    order, as a replay takes them off;
  - "seed N": the run (and its plan) starts from seed N, not from its number;
  - "saved NAME": after the run, its saved game is kept as OUT_DIR/NAME;
    "samesaved NAME": after the run, its saved game equals that file;
    "savedmoves K": after the run, the saved game's moves are the plan's
    moves 1 to K, in order;
  - "scored LAYOUT: NAME": after the run, the score table lists a game of
    LAYOUT under exactly NAME; "scoredmoves LAYOUT: NAME": and that game's
    moves are the plan's, in order;
  - "same A B LEFT TOP RIGHT BOTTOM": shots A and B show the same pixels in
    that logical rectangle; "... except @NAME" leaves out the face of the
    tile at that point of the plan (where only one of them shows the
    keyboard's frame);
  - a char line's text stands as written, "#" included ("char #13" is Enter).

A shot taken while the screen is turned is also written to OUT_DIR/upright/
as the window shows it: turned back upright (ImageMagick, when installed).
"""

import filecmp
import os
import shutil
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from png_reader import Png  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shots  # noqa: E402

MAGIC = 0xEBABDAED
VERSION = 0x01020700


def text(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


# Three layouts: a full table with every time format, one game, and none.
SCORES = [
    ("Turtle", 14, 11, [
        (0, 0, 3, 7, "Ann"), (0, 0, 4, 15, "Bo"), (0, 0, 5, 0, "Chen"), (0, 0, 9, 59, "Dana"),
        (0, 0, 12, 30, "Emil"), (0, 0, 45, 2, "Fatima"), (0, 1, 2, 3, "Gus"), (0, 2, 0, 0, "Hiroko"),
        (1, 3, 4, 5, "Konstantin"), (3, 0, 0, 1, "Jo"),
    ]),
    ("Fortress", 3, 1, [(0, 0, 7, 41, "Player")]),
    ("Rainbow Bridge", 2, 0, []),
]


def scores():
    out = struct.pack("<I", MAGIC) + text("Jadewick CE") + struct.pack("<II", VERSION, len(SCORES))
    for name, played, won, entries in SCORES:
        out += text(name) + struct.pack("<II", played, won)
        for i in range(10):
            if i >= len(entries):
                out += b"\x01"
                continue
            d, h, m, s, who = entries[i]
            out += b"\x00" + text(who) + struct.pack("<bbbb", d, h, m, s)
            # A won game holds 72 moves; any pairs inside the grid will do here.
            for k in range(72):
                out += bytes([k % 30, k % 16, 0, 1 + k % 34, (k + 1) % 30, k % 16, 0, 1 + k % 34])
    return out + struct.pack("<I", MAGIC)


def physical(x, y, width, height, dpi, rotation):
    """A logical point in 1/96 inch to the physical pixel (as the display turns it)."""
    lx, ly = (x * dpi + 48) // 96, (y * dpi + 48) // 96
    if rotation == 90:
        return width - 1 - ly, lx
    if rotation == 270:
        return ly, height - 1 - lx
    return lx, ly


def centre(device):
    """The centre of the logical screen in 1/96 inch."""
    width, height, dpi, rotation = device
    if rotation in (90, 270):
        width, height = height, width
    return width * 96 // dpi // 2, height * 96 // dpi // 2


def frame_origin(device):
    """The design frame's top-left corner in 1/96 inch: the design's screen
    centred on the logical screen, at its edge where the screen is smaller."""
    width, height, dpi, rotation = device
    if rotation in (90, 270):
        width, height = height, width
    width, height = width * 96 // dpi, height * 96 // dpi
    design_w, design_h = (240, 320) if height > width else (320, 240)
    return max(0, (width - design_w) // 2), max(0, (height - design_h) // 2)


def design(value, centre_value, frame_value):
    """A design length: a number, or c+N / c-N from the centre, or r-N / b-N
    from the right or bottom edge (the centre's double), or fN from the
    frame's edge."""
    if value[0] == "f":
        return frame_value + int(value[1:])
    if value[0] in "crb":
        base = centre_value if value[0] == "c" else 2 * centre_value
        return base + int(value[1:])
    return int(value)


# The wait after the second tile of a pair: the fade takes nine steps of 50 ms.
PAIR_WAIT_MS = 500
# A fast player's next tap, well inside the fade.
FAST_PAIR_WAIT_MS = 100
# Half the longer side of a tile's face, in 1/96 inch, and a little more.
FACE_REACH = 14


def source_lines(path):
    """(number, line) without comments and blank lines, repeated blocks written out."""
    with open(path, encoding="utf-8") as f:
        source = f.read().splitlines()
    lines = []
    for number, raw in enumerate(source, 1):
        line = raw.strip()
        if line.startswith("#"):
            line = ""
        elif not line.startswith("char "):
            line = line.split(" #", 1)[0].strip()
        if line:
            lines.append((number, line))
    return expand_blocks(path, lines)


def expand_blocks(path, lines):
    out, i = [], 0
    while i < len(lines):
        number, line = lines[i]
        words = line.split()
        if len(words) == 3 and words[0] == "repeat" and words[2] == "{":
            depth, j = 1, i + 1
            while j < len(lines) and depth:
                depth += {"}": -1}.get(lines[j][1], 1 if lines[j][1].endswith(" {") else 0)
                j += 1
            if depth:
                raise SystemExit("%s:%d: the block has no end" % (path, number))
            body = expand_blocks(path, lines[i + 1:j - 1])
            for k in range(1, int(words[1]) + 1):
                out += [(n, text.replace("{i}", "%02d" % k)) for n, text in body]
            i = j
            continue
        out.append((number, line))
        i += 1
    return out


def directives(path, program_dir):
    """The run's settings {NAME: VALUE}, its plan kind (or None), its first
    seed (or None) and the checks of its stored files after the run:
    [(saved|samesaved|savedmoves|scored|scoredmoves, ARGUMENT)]."""
    settings, plan, seed, saved = {}, None, None, []
    for _, line in source_lines(path):
        word, _, rest = line.partition(" ")
        if word == "setting":
            name, value = rest.split(" ", 1)
            settings[name] = value.replace("{program}", program_dir)
        elif word == "plan":
            plan = rest
        elif word == "seed":
            seed = int(rest)
        elif word in ("saved", "samesaved", "savedmoves", "scored", "scoredmoves"):
            saved.append((word, rest))
    return settings, plan, seed, saved


def make_plan(planner, seed, layout, device, kind):
    """The seed the run starts with, the plan's points and its number of moves."""
    width, height = (2 * v for v in centre(device))
    result = subprocess.run([planner, str(seed), layout, "%dx%d" % (width, height), kind],
                            capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise SystemExit("planner: " + result.stderr.strip())
    points, moves = {}, 0
    for line in result.stdout.splitlines():
        fields = line.split()
        if fields[0] == "seed":
            seed = int(fields[1])
        elif fields[0] == "moves":
            moves = int(fields[1])
        elif fields[0] == "point":
            points[fields[1]] = (int(fields[2]), int(fields[3]))
        elif fields[0] == "cell":
            points["cell " + fields[1]] = tuple(int(v) for v in fields[2:5])
        elif fields[0] == "keys":
            points["keys " + fields[1]] = fields[2:]
    return seed, points, moves


def translate(path, out_dir, device, points=None, moves=0):
    width, height, dpi, rotation = device
    points = points or {}
    lines, checks, turned, sames = [], [], [], []

    def planned(name, number):
        if name not in points:
            raise SystemExit("%s:%d: no %s in the plan" % (path, number, name))
        return points[name]

    def point(word, rest, number):
        if rest.startswith("@"):
            if rest[1:] not in points:
                raise SystemExit("%s:%d: no point %s in the plan" % (path, number, rest))
            x, y = points[rest[1:]]
        else:
            shape = (width, height, dpi, rotation)
            x, y = (design(v, c, f) for v, c, f in zip(rest.split(), centre(shape), frame_origin(shape)))
        return "%s %d %d" % ((word,) + physical(x, y, width, height, dpi, rotation))

    for number, line in source_lines(path):
        count = 1
        if line.startswith("repeat "):
            _, n, line = line.split(" ", 2)
            count = int(n)
        word, _, rest = line.partition(" ")
        if word in ("setting", "plan", "seed", "saved", "samesaved", "savedmoves", "scored", "scoredmoves"):
            continue
        if word in ("expect", "absent"):
            checks.append((len(lines), word, rest, number))
            continue
        if word == "turned":
            rotation = int(rest)
            continue
        if word == "same":
            rest, _, excepted = rest.partition(" except ")
            a, b, *box = rest.split()
            middle = centre((width, height, dpi, rotation))
            corner = frame_origin((width, height, dpi, rotation))
            box = [design(v, middle[i % 2], corner[i % 2]) for i, v in enumerate(box)]
            holes = []
            for name in excepted.split():
                x, y = planned(name.lstrip("@"), number)
                holes.append((x - FACE_REACH, y - FACE_REACH, x + FACE_REACH, y + FACE_REACH))
            sames.append((os.path.join(out_dir, a), os.path.join(out_dir, b), box,
                          (width, height, dpi, rotation), number, holes))
            continue
        if word == "keyto":
            lines += ["key " + key for key in planned("keys " + rest, number)]
            continue
        if word in ("pair", "pairs", "keypairs", "replaypairs", "fastpairs"):
            bounds = [moves if v == "end" else int(v) for v in rest.split()]
            for k in range(bounds[0], bounds[-1] + 1):
                if word == "replaypairs":
                    first, second = (planned("cell p%d%s" % (k, t), number) for t in "ba")
                    checks.append((len(lines), "expect", "Info: CReplayModule: pair %d of %d: %d,%d,%d and %d,%d,%d"
                                   % ((k, moves) + first + second), number))
                elif word == "keypairs":
                    for tile, enter in (("a", "return"), ("b", "space")):
                        lines += ["key " + key for key in planned("keys p%d%s" % (k, tile), number)]
                        lines.append("key " + enter)
                    lines.append("wait %d" % PAIR_WAIT_MS)
                else:
                    fast = word == "fastpairs" and k < bounds[-1]
                    lines += [point("tap", "@p%da" % k, number), point("tap", "@p%db" % k, number),
                              "wait %d" % (FAST_PAIR_WAIT_MS if fast else PAIR_WAIT_MS)]
            continue
        if word in ("tap", "down", "move", "up"):
            line = point(word, rest, number)
        elif word == "wheel":
            where, _, notches = rest.rpartition(" ")
            line = point(word, where, number) + " " + notches
        elif word == "shot":
            line = "shot " + os.path.join(out_dir, rest)
            if rotation:
                turned.append((rest, rotation))
        lines.extend([line] * count)
    return lines, checks, turned, sames


def write_upright(out_dir, turned):
    """Turns shots back as the window shows them: the display turned the
    picture by the angle, clockwise."""
    convert = shutil.which("convert")
    if not convert or not turned:
        return
    os.makedirs(os.path.join(out_dir, "upright"), exist_ok=True)
    for name, angle in turned:
        shot = os.path.join(out_dir, name)
        if os.path.exists(shot):
            subprocess.run([convert, shot, "-rotate", str(360 - angle), os.path.join(out_dir, "upright", name)],
                           check=False)


def check_trace(trace, checks, script):
    failures = []
    at = 0
    pending_absent = []
    matched = []
    for _, word, wanted, number in checks:
        if word == "absent":
            pending_absent.append((wanted, number))
            continue
        found = trace.find(wanted, at)
        if found < 0:
            failures.append("%s:%d: expected after offset %d: %s" % (script, number, at, wanted))
            continue
        for text_, n in pending_absent:
            if trace.find(text_, at, found) >= 0:
                failures.append("%s:%d: must not appear here: %s" % (script, n, text_))
        pending_absent = []
        at = found + len(wanted)
        matched.append((found, at))
    for text_, n in pending_absent:
        if trace.find(text_, at) >= 0:
            failures.append("%s:%d: must not appear here: %s" % (script, n, text_))
    start = 0
    for line in trace.splitlines(keepends=True):
        end = start + len(line)
        if "Error:" in line and not any(a < end and start < b for a, b in matched):
            failures.append("%s: unexpected line in the trace: %s" % (script, line.rstrip()))
        start = end
    return failures


class Reader:
    """The little-endian fields of the game's data files."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("the file ends early")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def byte(self):
        return self.take(1)[0]

    def text(self):
        return self.take(2 * self.u32()).decode("utf-16-le")

    def move(self):
        b = self.take(8)
        return (tuple(b[0:3]), tuple(b[4:7]))

    def head(self):
        if self.u32() != MAGIC or self.text() != "Jadewick CE" or self.u32() < VERSION:
            raise ValueError("not a file of the game")


def saved_moves(path):
    """The moves of a saved game, each as (first x,y,z), (second x,y,z)."""
    with open(path, "rb") as f:
        r = Reader(f.read())
    r.head()
    if r.u32() in (4, 7):
        r.u32()
    if r.u32() == 0:
        return []
    for _ in range(145):
        if r.byte() == 0xFF:
            break
        r.take(3)
    return [r.move() for _ in range(r.u32())]


def score_entries(path):
    """{layout: [(name, moves)]} of a score table, the games listed best first."""
    with open(path, "rb") as f:
        r = Reader(f.read())
    r.head()
    records = {}
    for _ in range(r.u32()):
        layout = r.text()
        r.u32(), r.u32()
        games = records.setdefault(layout, [])
        for _ in range(10):
            if r.byte():
                continue
            name = r.text()
            r.take(4)
            games.append((name, [r.move() for _ in range(72)]))
    return records


def plan_moves(points, count):
    """The plan's first moves as the game records them: the tile tapped second first."""
    return [(points["cell p%db" % k], points["cell p%da" % k]) for k in range(1, count + 1)]


def check_stored(word, argument, data_dir, points, moves):
    """A failure of a check on the stored files after a run, or None."""
    try:
        if word == "savedmoves":
            count = int(argument)
            got = saved_moves(os.path.join(data_dir, "jwcestat.dat"))
            wanted = plan_moves(points, count)
            return None if got == wanted else "the saved game holds %s, not the plan's %s" % (got, wanted)
        layout, _, name = argument.partition(": ")
        games = score_entries(os.path.join(data_dir, "jwcescores.dat")).get(layout, [])
        found = [m for n, m in games if n == name]
        if not found:
            return "no game of %s is listed under %r: %s" % (layout, name, [n for n, _ in games])
        if word == "scoredmoves" and found[0] != plan_moves(points, moves):
            return "the game of %r on %s holds other moves than the plan's" % (name, layout)
    except (OSError, ValueError, KeyError) as e:
        return "%s %s: %s" % (word, argument, e)
    return None


def read_png(path):
    with open(path, "rb") as f:
        return Png(f.read())


def physical_box(box, device):
    """A logical rectangle in 1/96 inch as physical x0, x1, y0, y1."""
    width, height, dpi, rotation = device
    left, top, right, bottom = box
    corners = [physical(x, y, width, height, dpi, rotation) for x, y in ((left, top), (right, bottom))]
    x0, x1 = sorted(c[0] for c in corners)
    y0, y1 = sorted(c[1] for c in corners)
    return x0, x1, y0, y1


def differing_pixels(a, b, box, device, holes=()):
    """Pixels that differ between two shots inside a logical rectangle in
    1/96 inch, outside the holes."""
    width, height = device[0], device[1]
    x0, x1, y0, y1 = physical_box(box, device)
    left_out = [physical_box(h, device) for h in holes]
    rows_a, rows_b = (read_png(path).pixels() for path in (a, b))
    return sum(1 for y in range(y0, min(y1, height)) for x in range(x0, min(x1, width))
               if rows_a[y][3 * x:3 * x + 3] != rows_b[y][3 * x:3 * x + 3]
               and not any(hx0 <= x < hx1 and hy0 <= y < hy1 for hx0, hx1, hy0, hy1 in left_out))


def read_settings(path):
    with open(path, encoding="utf-8") as f:
        return [line for line in f.read().splitlines() if line]


def set_settings(path, values):
    """Sets NAME=VALUE lines (None removes one) and returns the lines they replaced."""
    lines = read_settings(path)
    old = {}
    for name, value in values.items():
        found = [i for i, line in enumerate(lines) if line.split("=", 1)[0].lower() == name.lower()]
        old[name] = lines[found[0]].split("=", 1)[1] if found else None
        lines = [line for i, line in enumerate(lines) if i not in found]
        if value is not None:
            lines.append("%s=%s" % (name, value))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return old


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main(argv):
    options = {"--planner": None, "--references": None}
    while len(argv) > 2 and argv[1] in options:
        options[argv[1]] = argv[2]
        argv = argv[:1] + argv[3:]
    planner = options["--planner"]
    if len(argv) < 6:
        sys.exit(__doc__)
    program, out_dir, device_text, orientation = argv[1:5]
    scripts = argv[5:]
    program_dir = os.path.dirname(os.path.realpath(program)) + "/"
    size, dpi = device_text.split("@")
    width, height = (int(v) for v in size.split("x"))
    rotation = int(orientation)
    device = (width, height, int(dpi), rotation)

    shutil.rmtree(out_dir, ignore_errors=True)
    # LANG alone chooses the language of the first start (C unless the test sets it).
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "LC_")) and k not in ("DISPLAY", "LANGUAGE")}
    env.setdefault("LANG", "C")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
        env[name] = os.path.join(out_dir, name.lower())
        os.makedirs(env[name])
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "jadewick"))
    settings_path = os.path.join(env["XDG_CONFIG_HOME"], "jadewick", "settings.conf")
    with open(settings_path, "w") as f:
        f.write("Orientation=dword:%d\n" % rotation)
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "jadewick"))
    with open(os.path.join(env["XDG_DATA_HOME"], "jadewick", "jwcescores.dat"), "wb") as f:
        f.write(scores())

    failures, passed, quarters = [], 0, {}
    for run, script in enumerate(scripts, 1):
        name = os.path.splitext(os.path.basename(script))[0]
        settings, plan, first_seed, saved = directives(script, program_dir)
        seed, points, moves = first_seed or run, {}, 0
        if plan:
            if not planner:
                sys.exit("%s: a plan needs --planner" % script)
            layout = settings.get("Layout", 'string:"*default*"').split(":", 1)[1].strip('"')
            seed, points, moves = make_plan(planner, seed, layout, device, plan)
        lines, checks, turned, sames = translate(script, out_dir, device, points, moves)
        script_path = os.path.join(out_dir, "%s.script" % name)
        with open(script_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        trace_path = os.path.join(out_dir, "%s.trace" % name)
        # Each run deals from its own seed, so that a new game is a different game.
        replaced = set_settings(settings_path, settings)
        result = subprocess.run([program, "--headless", "--device", device_text, "--seed", str(seed),
                                 "--script", script_path, "--trace", trace_path],
                                env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=600)
        set_settings(settings_path, replaced)
        if result.returncode != 0:
            failures.append("%s: exit status %d\n%s" % (script, result.returncode, result.stderr))
        data_dir = os.path.join(env["XDG_DATA_HOME"], "jadewick")
        game_file = os.path.join(data_dir, "jwcestat.dat")
        for word, kept in saved:
            if word in ("savedmoves", "scored", "scoredmoves"):
                failure = check_stored(word, kept, data_dir, points, moves)
                if failure:
                    failures.append("%s: %s" % (script, failure))
                else:
                    passed += 1
                continue
            kept = os.path.join(out_dir, kept)
            if word == "saved":
                shutil.copyfile(game_file, kept)
            elif not os.path.exists(kept) or not filecmp.cmp(game_file, kept, shallow=False):
                failures.append("%s: the saved game differs from %s" % (script, kept))
            else:
                passed += 1
        with open(trace_path, encoding="utf-8", errors="replace") as f:
            trace = f.read()
        found = check_trace(trace, checks, script)
        failures += found
        passed += len(checks) - len(found)
        for line in lines:
            if line.startswith("shot "):
                shot = line[5:]
                wanted = (width, height)
                if not os.path.exists(shot) or png_size(shot) != wanted:
                    failures.append("%s: no %dx%d picture %s" % (script, width, height, shot))
                else:
                    passed += 1
        for a, b, box, shape, number, holes in sames:
            if not (os.path.exists(a) and os.path.exists(b)):
                continue  # reported above
            count = differing_pixels(a, b, box, shape, holes)
            if count:
                failures.append("%s:%d: %d pixels differ between %s and %s" % (script, number, count, a, b))
            else:
                passed += 1
        write_upright(out_dir, turned)
        quarters.update((name, (360 - angle) // 90) for name, angle in turned)

    if options["--references"]:
        found, matched = shots.compare_run(out_dir, options["--references"], quarters)
        failures += found
        passed += matched
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
