#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (run once; the results are committed).
ImageMagick's convert encodes the JPEG seeds."""
import io, os, struct, subprocess, sys, tempfile, zipfile, zlib

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
import fixtures  # noqa: E402  the test fixtures' PNG and stored-zip writers
MAGIC, VERSION = 0xEBABDAED, 0x01020700


def put(name, target, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def s(text):
    raw = text.encode("utf-16-le")
    return struct.pack("<I", len(raw) // 2) + raw


def builtin_positions():
    pos = []
    for y in (0, 14): pos += [(x, y, 0) for x in range(2, 25, 2)]
    for y in (2, 12): pos += [(x, y, 0) for x in range(6, 21, 2)]
    for y in (4, 10): pos += [(x, y, 0) for x in range(4, 23, 2)]
    for y in (6, 8): pos += [(x, y, 0) for x in range(2, 25, 2)]
    pos += [(0, 7, 0), (26, 7, 0), (28, 7, 0)]
    for y in range(2, 13, 2): pos += [(x, y, 1) for x in range(8, 19, 2)]
    for y in range(4, 11, 2): pos += [(x, y, 2) for x in range(10, 17, 2)]
    for y in (6, 8): pos += [(x, y, 3) for x in (12, 14)]
    pos.append((13, 7, 4))
    assert len(pos) == 144
    return pos


def header():
    return struct.pack("<I", MAGIC) + s("Jadewick CE") + struct.pack("<II", VERSION, 0)


def saved_games():
    no_game = header() + struct.pack("<I", 0) + s("*default*") + s("Player") + struct.pack("<I", MAGIC)
    put("no-game", "SavedGame", no_game)
    kinds = [k for k in range(1, 35) for _ in range(4)] + list(range(35, 43))
    tiles = sorted(zip(builtin_positions(), kinds), key=lambda t: (t[0][0], t[0][1], t[0][2]))
    # Two pairs taken off: the first two tiles of kind 1 and the flowers 35 and 36.
    taken = [t for t in tiles if t[1] == 1][:2] + [t for t in tiles if t[1] in (35, 36)]
    left = [t for t in tiles if t not in taken]
    body = struct.pack("<I", 1)
    for (x, y, z), k in left:
        body += bytes((x, y, z, k))
    body += b"\xff" + struct.pack("<I", 2)
    for a, b in (taken[0:2], taken[2:4]):
        body += bytes((*a[0], a[1], *b[0], b[1]))
    body += bytes((0, 0, 12, 5))
    put("playing", "SavedGame", header() + body + s("*default*") + s("Ann") + struct.pack("<I", MAGIC))


def scores():
    kinds = [k for k in range(1, 35) for _ in range(4)] + list(range(35, 43))
    pos = builtin_positions()
    moves = b"".join(bytes((*pos[2 * i], kinds[2 * i], *pos[2 * i + 1], kinds[2 * i + 1])) for i in range(72))
    entry = b"\x00" + s("Ann") + bytes((0, 0, 4, 2)) + moves
    rec = s("Turtle") + struct.pack("<II", 3, 1) + entry + b"\x01" * 9
    data = struct.pack("<I", MAGIC) + s("Jadewick CE") + struct.pack("<II", VERSION, 1) + rec
    put("one-record", "ScoreFile", data + struct.pack("<I", MAGIC))


def layout():
    tiles = "".join(f'<t i="{x}" j="{y}" k="{z}"/>' for x, y, z in builtin_positions())
    xml = ('<?xml version="1.0"?><layout version="1.0" xmlns:jw="urn:x"><jw:name language="en">Seed'
           '</jw:name><jw:author language="en">Fuzz</jw:author><jw:tiles format="1">'
           + tiles + "</jw:tiles></layout>")
    put("builtin", "LayoutFile", xml.encode())


def language():
    put("language", "TextFiles",
        b"# comment\nbtn_exit = Quit\r\nhelp=Line one\\nLine two\ntiles_left=%d tiles, %d hints\n"
        b"lbl_layout_name=Layout: %s\nunknown=x\n=none\ncookie64=\\\\end\\")


def store():
    put("store", "TextFiles",
        b'Orientation=dword:90\nSound=dword:1\nLayout=string:"*default*"\n'
        b'Tileset=string:"/x/\\u0001\\"q\\"\\\\"\n')


def png(width, height, rgba):
    ctype, bpp = (6, 4) if rgba else (2, 3)
    raw = b"".join(b"\x00" + b"".join(bytes((x * 40 % 256, y * 60 % 256, 128, 200)[:bpp]) for x in range(width))
                   for y in range(height))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, ctype, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg(options):
    """A 16 x 12 colour gradient through convert with the given options."""
    w, h = 16, 12
    raw = bytes(v for y in range(h) for x in range(w) for v in (x * 16, y * 20, 255 - x * 8))
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.ppm"), os.path.join(tmp, "out.jpg")
        with open(src, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + raw)
        subprocess.run(["convert", src] + options + [dst], check=True)
        with open(dst, "rb") as f:
            return f.read()


def images():
    # The first byte picks the decoder: odd for PNG, even for JPEG.
    put("rgb", "Image", b"\x01" + png(5, 3, False))
    put("rgba", "Image", b"\x01" + png(3, 4, True))
    pngs = {"palette": (3, 8, 1), "grey": (0, 8, 1), "grey-alpha": (4, 8, 2), "rgb16": (2, 16, 6),
            "rgba16": (6, 16, 8), "grey-alpha16": (4, 16, 4)}
    for name, (ctype, depth, bpp) in pngs.items():
        raw = bytes((i * 37) % 256 for i in range(4 * 3 * bpp))
        put("png-" + name, "Image", b"\x01" + fixtures.png_bytes(4, 3, ctype, depth, raw))
    put("png-interlaced", "Image", b"\x01" + fixtures.png_bytes(9, 9, 2, 8, bytes(range(243)), interlace=True))
    jpegs = {"baseline": ["-quality", "90"], "progressive": ["-interlace", "Plane"],
             "grey": ["-colorspace", "Gray"], "cmyk": ["-colorspace", "CMYK"]}
    for name, options in jpegs.items():
        put("jpeg-" + name, "Image", b"\x00" + jpeg(options))


def archives():
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("A.PNG", (2000, 1, 1, 0, 0, 0)), png(4, 4, True))
        z.writestr(zipfile.ZipInfo("b.txt", (2000, 1, 1, 0, 0, 0)), b"")
    put("picture", "Archive", buf.getvalue())
    members = [("A.PNG", png(4, 4, True)), ("dir/b.txt", b"text")]
    put("stored", "Archive", fixtures.stored_zip(members))
    put("stored-zip64", "Archive", fixtures.stored_zip(members, zip64=True))
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open(zipfile.ZipInfo("a.png", (2000, 1, 1, 0, 0, 0)), "w", force_zip64=True) as m:
            m.write(png(4, 4, False))
    put("deflated-zip64", "Archive", buf.getvalue())


def tileset_ini():
    put("shipped", "TilesetIni", b"Name=Classic Jade\r\nAuthor=Jadewick CE\r\n")
    put("edited", "TilesetIni", b"  NAME =  Mine  \r\nno equals\nauthor=a=b\n=x\nName=again")


for make in (saved_games, scores, layout, language, store, images, archives, tileset_ini):
    make()
