# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the hostile inputs of bench/hostile.sh: small files that would cost a reader
without bound, made here from nothing but zlib.

    python3 hostile.py deep OUT LEVELS           one page under LEVELS /Pages nodes
    python3 hostile.py content-bomb OUT GIB      page content inflating to GIB GiB
    python3 hostile.py picture-bomb OUT GIB      a 64 x 64 image inflating to GIB GiB
    python3 hostile.py long-background QDF OUT GIB
                                                 QDF (qpdf --qdf of a file with our
                                                 background) with that background's
                                                 stream going on to GIB GiB
    python3 hostile.py pages OUT COUNT LABEL     COUNT pages, each naming itself
    python3 hostile.py png OUT SIDE              a SIDE x SIDE RGBA PNG
"""
import re
import struct
import sys
import zlib

MIB = 1 << 20


def pdf(objects):
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def stream(entries, data):
    return b"<< " + entries + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def bomb(start, size):
    """`start` then spaces to `size` bytes, Flate twice: a few KB for gigabytes. After a
    full flush the compressor starts afresh, so each further MiB of spaces is the same
    bytes, repeated rather than compressed again."""
    z = zlib.compressobj(9)
    head = z.compress(start) + z.flush(zlib.Z_FULL_FLUSH)
    spaces = b" " * MIB
    block = z.compress(spaces) + z.flush(zlib.Z_FULL_FLUSH)
    again = z.compress(spaces) + z.flush(zlib.Z_FULL_FLUSH)
    assert block == again
    count = max(1, (size - len(start)) // MIB)
    tail = z.flush(zlib.Z_FINISH)[:-4]  # the end block, without the checksum of what z saw
    checksum = zlib.adler32(start)
    for _ in range(count):
        checksum = zlib.adler32(spaces, checksum)
    inner = head + block * count + tail + struct.pack(">I", checksum)
    return zlib.compress(inner, 9)


def page_objects(contents_ref, resources=b""):
    return [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] " + resources + b" /Contents %d 0 R >>" % contents_ref]


def deep(levels):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>"]
    for level in range(levels):
        me = 2 + level
        parent = b" /Parent %d 0 R" % (me - 1) if level else b""
        box = b" /MediaBox [0 0 300 300]" if level == 0 else b""
        objects.append(b"<< /Type /Pages /Kids [%d 0 R] /Count 1%s%s >>" % (me + 1, parent, box))
    page = 2 + levels
    objects.append(b"<< /Type /Page /Parent %d 0 R /Contents %d 0 R >>" % (page - 1, page + 1))
    objects.append(stream(b"", b"0 0 1 rg 10 10 100 100 re f"))
    return pdf(objects)


def content_bomb(size):
    return pdf(page_objects(4) + [stream(b"/Filter [/FlateDecode /FlateDecode]", bomb(b"0 0 1 rg 0 0 10 10 re f\n", size))])


def picture_bomb(size):
    image = stream(b"/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                   b"/BitsPerComponent 8 /Filter [/FlateDecode /FlateDecode]", bomb(b"\x80" * 64 * 64 * 3, size))
    return pdf(page_objects(4, b"/Resources << /XObject << /Im0 5 0 R >> >>")
               + [stream(b"", b"q 100 0 0 100 10 10 cm /Im0 Do Q"), image])


def long_background(qdf, size):
    """Replaces, in a qpdf --qdf file, each stream that opens with our background's
    artifact by that data followed by spaces, Flate twice; fix-qdf mends the rest."""
    text = open(qdf, "rb").read()
    pattern = re.compile(rb"<<\n  /Length (\d+ 0 R)\n>>\nstream\n(/Artifact <</Subtype /Background.*?)endstream", re.S)

    def longer(match):
        data = bomb(match.group(2), size)
        return (b"<<\n  /Filter [ /FlateDecode /FlateDecode ]\n  /Length " + match.group(1) + b"\n>>\nstream\n"
                + data + b"\nendstream")

    out, count = pattern.subn(longer, text)
    if count == 0:
        sys.exit("no background stream found in " + qdf)
    return out


def pages(count, label):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b""]
    kids = []
    for i in range(count):
        me = len(objects) + 1
        kids.append(b"%d 0 R" % me)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents %d 0 R >>" % (me + 1))
        objects.append(stream(b"", b"BT /F1 12 Tf 10 10 Td (%s %d) Tj ET 0 0 1 rg 10 50 %d 20 re f"
                              % (label.encode(), i + 1, i % 150 + 1)))
    objects[1] = (b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d" % count
                  + b" /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>")
    return pdf(objects)


def png(side):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    z = zlib.compressobj(6)
    body = bytearray()
    same = b"\x02" + bytes(4 * side)  # filter Up: the row above again
    for y in range(side):
        # Rows change every 32 lines (so the file stays small); alpha varies along x.
        if y % 32 == 0:
            row = b"\x00" + b"".join(bytes((x & 0xFF, (y >> 5) & 0xFF, 0x40, (x >> 5) & 0xFF)) for x in range(side))
        else:
            row = same
        body += z.compress(row)
    body += z.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", bytes(body)) + chunk(b"IEND", b""))


def main(argv):
    what, out = argv[1], argv[2]
    if what == "deep":
        data = deep(int(argv[3]))
    elif what == "content-bomb":
        data = content_bomb(int(argv[3]) << 30)
    elif what == "picture-bomb":
        data = picture_bomb(int(argv[3]) << 30)
    elif what == "long-background":
        out = argv[3]
        data = long_background(argv[2], int(argv[4]) << 30)
    elif what == "pages":
        data = pages(int(argv[3]), argv[4])
    elif what == "png":
        data = png(int(argv[3]))
    else:
        sys.exit(__doc__)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv)
