#!/usr/bin/env python3
"""Makes test pictures and archives with encoders independent of the game's code.

  png OUT W H COLOUR_TYPE BIT_DEPTH RAW [interlace] [bkgd=R,G,B] [claim=W,H]
      RAW holds the rows' bytes without filter bytes; colour type 3 gets a
      256-entry grey palette; claim writes another size into the header.
  jpeg OUT W H RAW QUALITY [grey]
      RAW holds r, g, b bytes per pixel (one grey byte with "grey"); ImageMagick encodes.
  zip OUT (NAME SOURCE)...
      SOURCE is file:PATH, text:STRING, empty:, png:W:H:RRGGBB[AA] (a solid picture)
      or bomb:W:H:MIB (a grey W x H RGB picture whose image data inflates to
      MIB mebibytes of zeros after its rows).
  stored OUT PADDING (NAME SOURCE)...
      a zip of stored (uncompressed) members, followed by PADDING empty members
      "pad/000000", "pad/000001", ...; with more than 65,535 members in all it
      is a zip64 archive. Written by hand: zipfile takes seconds for many members.
  lie ZIP NAME SIZE
      rewrites the uncompressed size of member NAME in both of its headers.
  bytes OUT SOURCE
      the bytes of one SOURCE, as a zip member would hold them.
"""
import functools
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# The distribution's ImageMagick when there is one, else whatever PATH offers.
CONVERT = "/usr/bin/convert" if os.access("/usr/bin/convert", os.X_OK) else "convert"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(w, h, colour_type, bit_depth, raw, interlace=False, bkgd=None, claim=None):
    bpp = CHANNELS[colour_type] * bit_depth // 8
    stride = w * bpp
    rows = [raw[y * stride:(y + 1) * stride] for y in range(h)]
    scan = bytearray()
    if not interlace:
        for row in rows:
            scan += b"\0" + row
    else:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, h, dy):
                line = b"".join(rows[y][x * bpp:(x + 1) * bpp] for x in range(x0, w, dx))
                if line:
                    scan += b"\0" + line
    out = b"\x89PNG\r\n\x1a\n"
    cw, ch = claim or (w, h)
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", cw, ch, bit_depth, colour_type, 0, 0, 1 if interlace else 0))
    if colour_type == 3:
        out += chunk(b"PLTE", b"".join(bytes([i, i, i]) for i in range(256)))
    if bkgd is not None:
        out += chunk(b"bKGD", struct.pack(">HHH", *bkgd))
    out += chunk(b"IDAT", zlib.compress(bytes(scan)))
    out += chunk(b"IEND", b"")
    return out


def solid_png(description):
    w, h, colour = description.split(":")
    w, h = int(w), int(h)
    pixel = bytes.fromhex(colour)
    return png_bytes(w, h, 6 if len(pixel) == 4 else 2, 8, pixel * (w * h))


@functools.lru_cache(maxsize=None)
def bomb_png(description):
    """A PNG whose zlib stream runs on with zeros far past its rows, checksum and all."""
    w, h, mib = (int(v) for v in description.split(":"))
    rows = (b"\0" + b"\x80" * (3 * w)) * h
    zeros = bytes(1 << 20)
    c = zlib.compressobj(9)
    data = bytearray(c.compress(rows) + c.flush(zlib.Z_FULL_FLUSH))
    # After a full flush the compressor starts afresh: each mebibyte of zeros deflates alike.
    block = c.compress(zeros) + c.flush(zlib.Z_FULL_FLUSH)
    data += block * mib
    adler = zlib.adler32(rows)
    for _ in range(mib):
        adler = zlib.adler32(zeros, adler)
    data += c.flush(zlib.Z_FINISH)[:-4] + struct.pack(">I", adler)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    for i in range(0, len(data), 1 << 16):
        out += chunk(b"IDAT", bytes(data[i:i + (1 << 16)]))
    return out + chunk(b"IEND", b"")


def jpeg_bytes(w, h, raw, quality, grey):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.pgm" if grey else "in.ppm")
        dst = os.path.join(tmp, "out.jpg")
        with open(src, "wb") as f:
            f.write(b"P5\n" if grey else b"P6\n")
            f.write(b"%d %d\n255\n" % (w, h))
            f.write(raw)
        subprocess.run([CONVERT, src, "-quality", str(quality), dst], check=True)
        with open(dst, "rb") as f:
            return f.read()


def source_bytes(source):
    kind, _, rest = source.partition(":")
    if kind == "file":
        with open(rest, "rb") as f:
            return f.read()
    if kind == "text":
        return rest.encode("utf-8")
    if kind == "empty":
        return b""
    if kind == "png":
        return solid_png(rest)
    if kind == "bomb":
        return bomb_png(rest)
    raise SystemExit("unknown source " + source)


def stored_zip(members, zip64=False):
    """members: (name, bytes) pairs; zip64 writes the zip64 end records even for few members."""
    local, central = bytearray(), bytearray()
    for name, data in members:
        name = name.encode("utf-8")
        crc = zlib.crc32(data) & 0xFFFFFFFF
        sizes = (crc, len(data), len(data), len(name), 0)
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0x21, *sizes) + name + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0x21, *sizes,
                               0, 0, 0, 0, offset) + name
    count, start = len(members), len(local)
    out = local + central
    if zip64 or count > 0xFFFF:
        end64 = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, len(central), start)
        out += struct.pack("<IIQI", 0x07064B50, 0, end64, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), start, 0)
    return bytes(out)


def lie(path, name, size):
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(name)
        local = info.header_offset
    data = bytearray(open(path, "rb").read())
    struct.pack_into("<I", data, local + 22, size)
    pos = 0
    while True:
        pos = data.find(b"PK\x01\x02", pos)
        if pos < 0:
            break
        n = struct.unpack_from("<H", data, pos + 28)[0]
        if data[pos + 46:pos + 46 + n] == name.encode():
            struct.pack_into("<I", data, pos + 24, size)
        pos += 4
    open(path, "wb").write(bytes(data))


def main(argv):
    cmd, out = argv[1], argv[2]
    if cmd == "png":
        w, h, ct, bd = (int(v) for v in argv[3:7])
        raw = open(argv[7], "rb").read()
        opts = argv[8:]
        bkgd = claim = None
        for o in opts:
            if o.startswith("bkgd="):
                bkgd = [int(v) for v in o[5:].split(",")]
            if o.startswith("claim="):
                claim = [int(v) for v in o[6:].split(",")]
        data = png_bytes(w, h, ct, bd, raw, "interlace" in opts, bkgd, claim)
    elif cmd == "jpeg":
        w, h = int(argv[3]), int(argv[4])
        data = jpeg_bytes(w, h, open(argv[5], "rb").read(), int(argv[6]), "grey" in argv[7:])
    elif cmd == "zip":
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            pairs = argv[3:]
            for name, source in zip(pairs[0::2], pairs[1::2]):
                z.writestr(name, source_bytes(source))
        return
    elif cmd == "stored":
        pairs = argv[4:]
        members = [(n, source_bytes(src)) for n, src in zip(pairs[0::2], pairs[1::2])]
        members += [("pad/%06d" % i, b"") for i in range(int(argv[3]))]
        data = stored_zip(members)
    elif cmd == "lie":
        lie(out, argv[3], int(argv[4]))
        return
    elif cmd == "bytes":
        data = source_bytes(argv[3])
    else:
        raise SystemExit("unknown command " + cmd)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
