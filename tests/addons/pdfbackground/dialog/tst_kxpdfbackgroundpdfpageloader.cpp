// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/kxpdfbackgroundpdfpageloader.h"

#include "record/backgroundparams.h"
#include "recordingpdfdocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks how the loader recognises a PDF file, hands one chosen page to a document and reads a
// page back from a background found there. A RecordingPdfDocument plays the core: a test scripts
// its answers, runs the loader, then reads what was recorded. The document's path, page and
// mapping fields work both ways: attachTo fills them, while loadFound is answered from values the
// test put there. Tests that need the PDF page interface must set answersPictureSources before
// calling the loader.
class TestKxPdfBackGroundPdfPageLoader : public QObject
{
    Q_OBJECT

private slots:
    void isPdf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("a PDF") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj") << true;
        // The header starts at offset 300 here, so a check that looks only at the first bytes
        // would fail this row.
        QTest::newRow("junk before the header") << QByteArray(300, ' ') + "%PDF-1.4\n" << true;
        QTest::newRow("a picture named .pdf") << QByteArray("\x89PNG\r\n\x1a\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void isPdf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pdf);
        QTemporaryDir dir;
        // Each row is written under the same .pdf name, so the PNG row can be refused only for its
        // content.
        QFile file(dir.filePath("chosen.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // isPdf is given just the name, so the bytes must have left QFile's write buffer before it
        // looks.
        file.close();
        QCOMPARE(KxPdfBackGroundPdfPageLoader::isPdf(file.fileName()), pdf);
        QVERIFY(!KxPdfBackGroundPdfPageLoader::isPdf(dir.filePath("gone.pdf")));
    }

    // The page goes to the core with the chosen file; what the core refuses comes back in
    // the dialog's words, the record as it was.
    void attachTo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken") << int(S_OK) << "";
        QTest::newRow("no such page") << int(E_BOUNDS) << "The file has no page 7.";
        QTest::newRow("password") << int(E_ACCESSDENIED) << "The PDF file is protected by a password.";
        QTest::newRow("damaged") << int(E_INVALIDARG) << "The PDF file cannot be used.";
    }
    void attachTo()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        auto document = std::make_unique<RecordingPdfDocument>();
        document->answersPictureSources = true;
        document->pdfPageStatus = status;
        KxPdfBackGroundPdfPageLoader loader;
        QVERIFY(!loader.hasFile());
        loader.load(QStringLiteral("/letters/letterhead.pdf"));
        BackgroundParams record;
        QString told;
        QCOMPARE(int(loader.attachTo(document.get(), &record, 7, &told)), status);
        QCOMPARE(told, message);
        // Checked for refused rows too: the refusal has to come from the core, after it was given
        // the path and page.
        QCOMPARE(document->lastPdfPath, QStringLiteral("/letters/letterhead.pdf"));
        QCOMPARE(document->lastPdfPage, 7);
        QCOMPARE(document->lastPdfMapping, 0u);
        // On success the record's source type becomes 2; with E_BOUNDS, for example, it keeps its
        // initial 0.
        QCOMPARE(record.sourceType, status == S_OK ? 2u : 0u);
        record.imageData = nullptr; // the recording core's handle is not ours to release
    }

    // A found background's file becomes the chosen one only when it shows one page on
    // every page; otherwise the earlier choice stays and no page is made up.
    void loadFound_data()
    {
        QTest::addColumn<uint>("sourceType");
        QTest::addColumn<uint>("mapping");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one page everywhere") << 2u << 0u << true;
        QTest::newRow("cycling pages") << 2u << 1u << false;
        QTest::newRow("last page repeated") << 2u << 2u << false;
        QTest::newRow("a picture") << 1u << 0u << false;
    }
    void loadFound()
    {
        QFETCH(uint, sourceType);
        QFETCH(uint, mapping);
        QFETCH(bool, taken);
        auto document = std::make_unique<RecordingPdfDocument>();
        document->answersPictureSources = true;
        document->lastPdfPath = QStringLiteral("/letters/found.pdf");
        document->lastPdfPage = 4;
        document->lastPdfMapping = mapping;
        int handle = 0;
        BackgroundParams found;
        found.sourceType = sourceType;
        found.imageData = &handle;
        KxPdfBackGroundPdfPageLoader loader;
        loader.load(QStringLiteral("/letters/earlier.pdf"));
        // Starts at -1 to show that a refusal leaves it alone: mapping 1 keeps -1, mapping 0
        // yields the document's page 4.
        int page = -1;
        QCOMPARE(loader.loadFound(document.get(), found, &page), taken);
        QCOMPARE(loader.path(), taken ? QStringLiteral("/letters/found.pdf") : QStringLiteral("/letters/earlier.pdf"));
        QCOMPARE(page, taken ? 4 : -1);
        // Holds for both outcomes, so a found file is taken over even when its path is not on
        // disk.
        QVERIFY(!loader.isFileThere());
        found.imageData = nullptr;
    }

    void documentWithoutPdfPages()
    {
        auto document = std::make_unique<RecordingPdfDocument>(); // answers no IPdfBackgroundSources
        KxPdfBackGroundPdfPageLoader loader;
        loader.load(QStringLiteral("/letters/letterhead.pdf"));
        BackgroundParams record;
        QString told;
        QCOMPARE(loader.attachTo(document.get(), &record, 1, &told), E_NOINTERFACE);
        QVERIFY(!told.isEmpty());
        // Without the interface the loader must stop before any attach call, not merely report a
        // failure.
        QCOMPARE(document->callCount("attachPdfPage"), 0);
    }
};

QTEST_GUILESS_MAIN(TestKxPdfBackGroundPdfPageLoader)
#include "tst_kxpdfbackgroundpdfpageloader.moc"
