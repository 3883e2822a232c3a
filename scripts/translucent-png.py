#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a small PNG with an alpha channel (8 x 6, half of it translucent), a picture the
# PDF core must decode rather than keep as its bytes: the install and package checks place
# it to see the pixel library found where it was installed.
#   scripts/translucent-png.py OUT.png
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main(path):
    width, height = 8, 6
    rows = b"".join(
        b"\x00" + b"".join(bytes([x * 30, y * 40, 90, 100 if y < 3 else 255]) for x in range(width))
        for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                  + chunk(b"IEND", b""))


if __name__ == "__main__":
    main(sys.argv[1])
