// SPDX-License-Identifier: GPL-3.0-or-later
// The file source qpdf reads documents through: what qpdf reads with it is what qpdf
// reads with its own, on whole, damaged and cut files, and its positions are right where
// a line end or a read crosses the blocks it caches.

#include "pdfcore/pdffileinputsource.h"

#include "support/pdffixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Buffer.hh>

#include <memory>

using PdfFixtures::PageLayout;

namespace {

// What qpdf read: the pages' content and how many warnings, or why it refused.
struct Reading
{
    QString refusal;
    int warnings = 0;
    QVector<QByteArray> contents;
};

Reading readWith(const QString &path, bool ours)
{
    Reading reading;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        if (ours)
            pdf.processInputSource(std::make_shared<PdfFileInputSource>(path));
        else
            pdf.processFile(QFile::encodeName(path).constData());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            Pl_Buffer buffer("content");
            QPDFPageObjectHelper(page).pipeContents(&buffer);
            std::unique_ptr<Buffer> bytes(buffer.getBuffer());
            reading.contents.append(
                QByteArray(reinterpret_cast<const char *>(bytes->getBuffer()), int(bytes->getSize())));
        }
        reading.warnings = int(pdf.getWarnings().size());
    } catch (const std::exception &e) {
        reading.refusal = QStringLiteral("refused");
        Q_UNUSED(e);
    }
    return reading;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestPdfFileInputSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void qpdfReadsTheSame_data();
    void qpdfReadsTheSame();
    void positionsAcrossBlocks();
    void missingFileSaysWhy();

private:
    QTemporaryDir m_dir;
};

void TestPdfFileInputSource::qpdfReadsTheSame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable"); // qpdf opens it at all

    QTest::newRow("whole") << "whole" << true;
    // Content streams far longer than a cached block.
    QTest::newRow("streams across blocks") << "long" << true;
    // The table is rebuilt by scanning the file line by line.
    QTest::newRow("cross-reference table lost") << "brokenxref" << true;
    QTest::newRow("junk before the header") << "junk" << true;
    QTest::newRow("cut in the middle") << "cut" << false;
    QTest::newRow("lines ended by CR alone") << "cr" << true;
    QTest::newRow("no object at all") << "nothing" << false;
}

void TestPdfFileInputSource::qpdfReadsTheSame()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    const QString whole = m_dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(PdfFixtures::writeSimple(whole, 30));
    QFile wholeFile(whole);
    QVERIFY(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = wholeFile.readAll();
    const QString path = m_dir.filePath(QStringLiteral("as-") + kind + QStringLiteral(".pdf"));
    if (kind == "whole") {
        QVERIFY(QFile::copy(whole, path));
    } else if (kind == "long") {
        QVector<PageLayout> pages(3);
        for (int i = 0; i < pages.size(); ++i) {
            for (int line = 0; line < 6000 * (i + 1); ++line)
                pages[i].content += "BT /F1 12 Tf 72 " + QByteArray::number(line % 700) + " Td (line) Tj ET\n";
        }
        QVERIFY(PdfFixtures::writePages(path, pages));
    } else if (kind == "brokenxref") {
        QVERIFY(PdfFixtures::writeBrokenXref(whole, path));
    } else if (kind == "junk") {
        QVERIFY(writeBytes(path, QByteArray(70000, 'j') + "\n" + bytes));
    } else if (kind == "cut") {
        QVERIFY(writeBytes(path, bytes.left(bytes.size() / 2)));
    } else if (kind == "cr") {
        QByteArray cr = bytes;
        QVERIFY(PdfFixtures::writeBrokenXref(whole, path));
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::ReadOnly));
        cr = broken.readAll();
        broken.close();
        QVERIFY(writeBytes(path, cr.replace('\n', '\r')));
    } else {
        QVERIFY(PdfFixtures::writeUnrecoverable(path));
    }

    const Reading theirs = readWith(path, false);
    const Reading ours = readWith(path, true);
    QCOMPARE(theirs.refusal.isEmpty(), readable);
    QCOMPARE(ours.refusal, theirs.refusal);
    QCOMPARE(ours.warnings, theirs.warnings);
    QCOMPARE(ours.contents.size(), theirs.contents.size());
    for (int page = 0; page < ours.contents.size(); ++page)
        QCOMPARE(ours.contents.at(page), theirs.contents.at(page));
    if (readable)
        QVERIFY(!ours.contents.isEmpty());
}

void TestPdfFileInputSource::positionsAcrossBlocks()
{
    // A line end on the last byte of the first block, more line ends in the next.
    const QByteArray text = QByteArray(65535, 'a') + "\r\n\n" + "bc" + QByteArray(70000, 'd');
    const QString path = m_dir.filePath(QStringLiteral("lines.txt"));
    QVERIFY(writeBytes(path, text));
    PdfFileInputSource source(path);
    QCOMPARE(source.findAndSkipNextEOL(), qpdf_offset_t(65535));
    QCOMPARE(source.tell(), qpdf_offset_t(65538));
    char two[2] = {};
    QCOMPARE(source.read(two, 2), size_t(2));
    QCOMPARE(QByteArray(two, 2), QByteArray("bc"));
    QCOMPARE(source.getLastOffset(), qpdf_offset_t(65538));
    source.unreadCh('c');
    QCOMPARE(source.tell(), qpdf_offset_t(65539));
    // No line end before the end of the file: its end.
    QCOMPARE(source.findAndSkipNextEOL(), qpdf_offset_t(text.size()));
    QCOMPARE(source.tell(), qpdf_offset_t(text.size()));

    // A read across blocks returns every byte asked for; one past the end, what is there.
    std::vector<char> all(size_t(text.size()) + 10);
    source.rewind();
    QCOMPARE(source.read(all.data(), all.size()), size_t(text.size()));
    QCOMPARE(QByteArray(all.data(), text.size()), text);
    source.seek(-3, SEEK_END);
    char tail[8] = {};
    QCOMPARE(source.read(tail, sizeof tail), size_t(3));
    QCOMPARE(QByteArray(tail, 3), QByteArray("ddd"));
    source.seek(-1, SEEK_CUR);
    QCOMPARE(source.tell(), qpdf_offset_t(text.size() - 1));
    QVERIFY_EXCEPTION_THROWN(source.seek(-1, SEEK_SET), std::runtime_error);
}

void TestPdfFileInputSource::missingFileSaysWhy()
{
    try {
        PdfFileInputSource source(m_dir.filePath(QStringLiteral("missing.pdf")));
        QFAIL("a missing file was opened");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("No such file")), e.what());
    }
}

QTEST_MAIN(TestPdfFileInputSource)
#include "tst_pdffileinputsource.moc"
