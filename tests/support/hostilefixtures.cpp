// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hostilefixtures.h"

#include <QFile>

#include <zlib.h>

namespace HostileFixtures {

namespace {

// Assembles PDF files as bytes and packs their streams so that a small file unpacks to a large
// one. The PDF builders hand their object bodies to handWrittenPdf(), which numbers them by
// position, so a reference such as 3 0 R inside a body holds only while the order of the list
// stays the same. spacesDeflated() makes the inner zlib stream out of repeated blocks, and
// deflated() wraps it again.
QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray streamObject(const QByteArray &dict, const QByteArray &data)
{
    // /Length counts the data alone, without the line break before endstream.
    return "<< " + dict + " /Length " + number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Deflates `input` with `flush`, appending what comes out to `out`.
void deflateInto(z_stream &z, const QByteArray &input, int flush, QByteArray *out)
{
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    z.avail_in = uInt(input.size());
    char buffer[65536];
    // A full buffer may mean that more output is waiting, so the loop ends only when deflate
    // leaves room in it.
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out->append(buffer, int(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
}

QByteArray deflated(const QByteArray &input)
{
    // compressBound() gives the most that compress2() can need; afterwards size holds the length
    // really used.
    uLongf size = compressBound(uLong(input.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(input.constData()),
              uLong(input.size()), 9);
    out.resize(int(size));
    return out;
}

// A zlib stream of `start` and then `decodedBytes - start.size()` spaces, made without
// compressing them all: after a full flush the compressor starts afresh, so every
// further mebibyte of spaces comes out as the same bytes, repeated here, and the
// checksum is combined from the pieces.
QByteArray spacesDeflated(const QByteArray &start, qint64 decodedBytes)
{
    const QByteArray chunk(1 << 20, ' ');
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray out;
    deflateInto(z, start, Z_FULL_FLUSH, &out);
    QByteArray block;
    deflateInto(z, chunk, Z_FULL_FLUSH, &block); // the first after a reset
    // Compressed only to check that the block repeats. It is not written out, though the
    // compressor's own checksum has counted it.
    QByteArray again;
    deflateInto(z, chunk, Z_FULL_FLUSH, &again);
    // Only whole chunks are added, and at least one: a 10-byte start with 3 MiB asked for gives
    // (3145728 - 10) / 1048576 = 2 chunks, so 2097162 bytes decoded.
    const qint64 chunks = std::max<qint64>(1, (decodedBytes - start.size()) / chunk.size());
    if (again != block)
        qFatal("a full flush did not reset the compressor");
    for (qint64 i = 0; i < chunks; ++i)
        out += block;
    QByteArray tail;
    deflateInto(z, QByteArray(), Z_FINISH, &tail);
    deflateEnd(&z);
    // The end block without zlib's checksum (of what it saw), then the true one.
    out += tail.left(tail.size() - 4);
    const uLong chunkSum =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()));
    uLong sum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(start.constData()), uInt(start.size()));
    // Combining needs only the two sums and the length of the second piece. The count must equal
    // that of the blocks written above, or a reader finds a wrong checksum.
    for (qint64 i = 0; i < chunks; ++i)
        sum = adler32_combine(sum, chunkSum, z_off_t(chunk.size()));
    // zlib stores the checksum with the highest byte first: 0x11223344 is appended as 11 22 33 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((sum >> shift) & 0xff));
    return out;
}

} // namespace

QByteArray handWrittenPdf(const QVector<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.7\n";
    QVector<qint64> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number; the first is
        // 9, the length of the header line.
        offsets << pdf.size();
        pdf += number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 xref = pdf.size();
    // The table has one entry more than there are objects, for object 0, the head of the free
    // list.
    pdf += "xref\n0 " + number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the ten padded digits and the space before the
    // line break: offset 9 becomes 0000000009.
    for (qint64 offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf +=
        "trailer\n<< /Size " + number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray deepPageTree(int depth, bool handsDown)
{
    QVector<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int level = 0; level < depth; ++level) {
        // With depth 3 the catalog is object 1, the nodes are 2 to 4, the page is 5 and its
        // content 6. Each node's only kid is the next object. This numbering expects a depth of at
        // least 1.
        const int self = 2 + level;
        const QByteArray parent = level ? " /Parent " + number(self - 1) + " 0 R" : QByteArray();
        const QByteArray box = level == 0 && handsDown ? " /MediaBox [0 0 300 300]" : QByteArray();
        objects << "<< /Type /Pages /Kids [" + number(self + 1) + " 0 R] /Count 1" + parent + box + " >>";
    }
    const int page = 2 + depth;
    const QByteArray box = handsDown ? QByteArray() : " /MediaBox [0 0 300 300]";
    objects << "<< /Type /Page /Parent " + number(page - 1) + " 0 R" + box + " /Contents " + number(page + 1)
                   + " 0 R >>";
    objects << streamObject(QByteArray(), "0 0 1 rg 10 10 100 100 re f");
    return handWrittenPdf(objects);
}

QByteArray nestedFlateBomb(const QByteArray &start, qint64 decodedBytes)
{
    // The second pass shrinks the data again because the inner stream is mostly one block
    // repeated.
    return deflated(spacesDeflated(start, decodedBytes));
}

QByteArray pageWithBombContent(const QByteArray &start, qint64 decodedBytes, int layers)
{
    QByteArray data = nestedFlateBomb(start, decodedBytes);
    QByteArray filters = "/FlateDecode /FlateDecode";
    // The data starts with two layers, so counting begins at 2: four layers take two more passes.
    // Each pass adds one filter name, as the two must agree for the stream to decode.
    for (int layer = 2; layer < layers; ++layer) {
        data = deflated(data);
        filters += " /FlateDecode";
    }
    return handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
                           streamObject("/Filter [" + filters + "]", data)});
}

QByteArray pageWithBombPicture(int width, int height, qint64 decodedBytes)
{
    // Three bytes for each pixel: 20 x 10 gives 600 bytes of grey. The dictionary below declares
    // just these dimensions, so the spaces that follow go beyond what the image needs.
    const QByteArray pixels(width * height * 3, char(0x80));
    const QByteArray paint = "q 100 0 0 100 10 10 cm /Im0 Do Q";
    return handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 "
         "0 R >>",
         streamObject(QByteArray(), paint),
         streamObject("/Type /XObject /Subtype /Image /Width " + number(width) + " /Height " + number(height)
                          + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter [/FlateDecode /FlateDecode]",
                      nestedFlateBomb(pixels, decodedBytes))});
}

bool writeNumberedPages(const QString &path, int pages, const QByteArray &label)
{
    // Object 2, the page tree root, holds its place empty until the loop has collected the kids.
    QVector<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray()};
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        // The page takes the next free number and its content the one after: 3 and 4, then 5 and
        // 6.
        const int page = int(objects.size()) + 1;
        kids += number(page) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + number(page + 1) + " 0 R >>";
        // The label goes into a PDF string unescaped, so it must not hold backslashes or
        // unbalanced parentheses. The bar's width runs from 1 to 150 and starts again at page 151.
        objects << streamObject(QByteArray(), "BT /F1 12 Tf 10 10 Td (" + label + " " + number(i + 1)
                                                  + ") Tj ET 0 0 1 rg 10 50 " + number(i % 150 + 1) + " 20 re f");
    }
    // The font sits on the root, from which every page inherits it.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + number(pages)
                 + " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(handWrittenPdf(objects)) >= 0;
}

} // namespace HostileFixtures
