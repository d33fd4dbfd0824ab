"""A PNG reader independent of the game's decoder, for the test scripts:
chunks with their CRCs checked, and the rows of 8-bit RGB and RGBA pictures."""
import struct
import zlib


class Png:
    def __init__(self, data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        pos, idat = 8, b""
        self.width = self.height = None
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
            if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
                raise ValueError("bad CRC in " + kind.decode())
            if kind == b"IHDR":
                (self.width, self.height, self.depth, self.colour, _, _,
                 self.interlace) = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        self.channels = {2: 3, 6: 4}.get(self.colour)
        self.raw = zlib.decompress(idat)

    def decodable(self):
        """What the game's decoder takes: 8-bit RGB or RGBA, any interlace."""
        return self.depth == 8 and self.colour in (2, 6)

    def pixels(self):
        """Rows of bytes, unfiltered (non-interlaced pictures only)."""
        bpp, stride = self.channels, self.channels * self.width
        rows, prev, pos = [], bytearray(stride), 0
        for _ in range(self.height):
            f, line = self.raw[pos], bytearray(self.raw[pos + 1:pos + 1 + stride])
            pos += 1 + stride
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if f == 1:
                    line[i] = (line[i] + a) & 0xFF
                elif f == 2:
                    line[i] = (line[i] + b) & 0xFF
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 0xFF
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                    line[i] = (line[i] + pred) & 0xFF
            rows.append(bytes(line))
            prev = line
        return rows

    def alpha(self):
        if self.channels != 4:
            return [[255] * self.width for _ in range(self.height)]
        return [list(row[3::4]) for row in self.pixels()]
