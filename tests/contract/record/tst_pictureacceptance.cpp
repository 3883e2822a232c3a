// SPDX-License-Identifier: GPL-3.0-or-later
// The picture rule: what is refused, and that the checks before decoding need no pixels.
#include "picture/pictureacceptance.h"

#include "support/picturefixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Takes pictures through the three steps of PictureAcceptance: readFile() judges the size on disk,
// inspect() judges the bytes without needing pixels, and decode() produces the image. The verdict
// table runs the same bytes through inspect() and decode(), because a picture may pass the first
// and fail the second. Oversized pictures are built by hand as a bare PNG header, which keeps them
// tiny. Files go into a temporary folder that is removed with the test object.
class TestPictureAcceptance : public QObject
{
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void unreadableFiles();
    void exifOrientationWithoutDecoding();

private:
    // Aborts the whole run on failure, since QVERIFY cannot be used in a function that returns a
    // value. The file is closed on return, so its bytes are on disk before the caller opens the
    // path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QTemporaryDir m_dir;
};

namespace {

// The checksum PNG puts on each chunk, worked out bit by bit from the low end: it starts at all
// ones and is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        // The cast keeps bytes of 0x80 and above from being sign-extended into the upper bits
        // where char is signed.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    // The length is big-endian and counts the data alone, not the type or the checksum.
    for (quint32 v : {quint32(data.size())})
        for (int shift : {24, 16, 8, 0})
            chunk += char(v >> shift & 0xff);
    // The checksum covers type and data but leaves out the length.
    const quint32 crc = crc32(type + data);
    chunk += type + data;
    for (int shift : {24, 16, 8, 0})
        chunk += char(crc >> shift & 0xff);
    return chunk;
}

// A PNG declaring width x height pixels whose image data is no deflate stream: its
// header reads, its pixels never decode. A size check must not need them.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0})
            ihdr += char(v >> shift & 0xff);
    ihdr += QByteArray::fromHex("0806000000"); // 8 bits, RGBA, deflate, no filter, not interlaced
    // The chunks are well formed and their checksums match, so decoding fails at the compressed
    // data and not earlier.
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr) + pngChunk("IDAT", "garbage")
           + pngChunk("IEND", QByteArray());
}

} // namespace

void TestPictureAcceptance::verdicts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("inspected");
    QTest::addColumn<int>("decoded");

    const QImage small = PictureFixtures::halves(QSize(8, 6));
    QTest::newRow("png") << PictureFixtures::encoded(small, "PNG") << int(PictureAcceptance::Accepted)
                         << int(PictureAcceptance::Accepted);
    QTest::newRow("jpeg") << PictureFixtures::encoded(small, "JPEG") << int(PictureAcceptance::Accepted)
                          << int(PictureAcceptance::Accepted);
    QTest::newRow("zero bytes") << QByteArray() << int(PictureAcceptance::NotAPicture)
                                << int(PictureAcceptance::NotAPicture);
    QTest::newRow("text") << QByteArray("not a picture at all") << int(PictureAcceptance::NotAPicture)
                          << int(PictureAcceptance::NotAPicture);
    // 8193 x 8192 x 4 bytes is just over 256 MiB; 8192 x 8192 is the largest that passes.
    QTest::newRow("header over the bound")
        << pngHeader(8193, 8192) << int(PictureAcceptance::TooManyPixels) << int(PictureAcceptance::TooManyPixels);
    // 8192 x 8192 x 4 is exactly 256 MiB, so the limit itself is allowed. Acceptance by inspect()
    // does not promise that the pixels decode.
    QTest::newRow("header at the bound, no pixels")
        << pngHeader(8192, 8192) << int(PictureAcceptance::Accepted) << int(PictureAcceptance::NotAPicture);
}

void TestPictureAcceptance::verdicts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, inspected);
    QFETCH(int, decoded);

    QCOMPARE(int(PictureAcceptance::inspect(bytes)), inspected);
    QImage image;
    QCOMPARE(int(PictureAcceptance::decode(bytes, &image)), decoded);
    // A refused picture must leave the image null.
    QCOMPARE(image.isNull(), decoded != PictureAcceptance::Accepted);
}

void TestPictureAcceptance::fileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("verdict");
    const qint64 mib = 1024 * 1024;
    // In single precision 20 MiB and a few bytes more still read as 20.
    QTest::newRow("a small picture") << qint64(1024) << int(PictureAcceptance::Accepted);
    QTest::newRow("20 MiB") << 20 * mib << int(PictureAcceptance::Accepted);
    // Between 16 and 32 a float counting MiB moves in steps of two bytes. One extra byte is half a
    // step and rounds back to 20; 4096 bytes add 1/256 and are seen.
    QTest::newRow("20 MiB and one byte") << 20 * mib + 1 << int(PictureAcceptance::Accepted);
    QTest::newRow("20 MiB and 4 KiB") << 20 * mib + 4096 << int(PictureAcceptance::FileTooLarge);
}

void TestPictureAcceptance::fileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, verdict);
    QByteArray bytes = PictureFixtures::encoded(PictureFixtures::halves(QSize(4, 4)), "PNG");
    // Zeros after the end of the PNG bring the file to the exact size; the encoded picture must be
    // no larger than the smallest row, 1024 bytes.
    bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    QByteArray read;
    QCOMPARE(int(PictureAcceptance::readFile(write(QStringLiteral("big.png"), bytes), &read)), verdict);
    // A refused file hands out no bytes.
    QCOMPARE(read.size(), verdict == PictureAcceptance::Accepted ? int(size) : 0);
    // Found by the soak: a kept picture held the whole read limit, 20 MiB, however small.
    QCOMPARE(read.capacity(), read.size());
}

void TestPictureAcceptance::unreadableFiles()
{
    // Starts filled, so that the test shows a failed read clears the buffer.
    QByteArray read("left over");
    QCOMPARE(int(PictureAcceptance::readFile(m_dir.filePath(QStringLiteral("missing.png")), &read)),
             int(PictureAcceptance::Unreadable));
    QVERIFY(read.isEmpty());
    // A folder exists but cannot be read as a file, and gets the same verdict as a missing one.
    QCOMPARE(int(PictureAcceptance::readFile(m_dir.path(), &read)), int(PictureAcceptance::Unreadable));
}

void TestPictureAcceptance::exifOrientationWithoutDecoding()
{
    // Stored 40 x 30, turned 90 degrees by its EXIF orientation: shown 30 x 40.
    const QByteArray jpeg = PictureFixtures::withExifOrientation(
        PictureFixtures::encoded(PictureFixtures::halves(QSize(40, 30)), "JPEG"), 6);
    QSize shown;
    // inspect() has to swap the sides itself, so that the size it reports agrees with the image
    // decode() delivers below.
    QCOMPARE(int(PictureAcceptance::inspect(jpeg, &shown)), int(PictureAcceptance::Accepted));
    QCOMPARE(shown, QSize(30, 40));
    QImage image;
    QCOMPARE(int(PictureAcceptance::decode(jpeg, &image)), int(PictureAcceptance::Accepted));
    QCOMPARE(image.size(), QSize(30, 40));
}

QTEST_MAIN(TestPictureAcceptance)
#include "tst_pictureacceptance.moc"
