// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocument.h"
#include "interfaces/ipdfcloudfile.h"

#include "pdfcore/pdfdocumentnotifier.h"

#include "interfaces/ipdfcoredocument.h"
#include "interfaces/ipdftaskmonitor.h"
#include "record/backgroundparams.h"
#include "pdfcore/backgroundpicture.h"
#include "support/pdffixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <functional>

using PdfFixtures::PageLayout;

namespace {

// Tests PdfDocument on real files: opening, permissions, page sizes, saving, extracting pages,
// change signals and attached pictures. initTestCase writes the common fixtures into one temporary
// folder, and the tests find them there by name. A test that needs other contents writes a file of
// its own or saves under another name, so the three pages of good.pdf stay as they are for the
// rest. Edits made straight on the qpdf object are done under the document's mutex, which is
// released before save is called. Results are mostly checked by opening the written file again.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stream data that checks the document's busy state while the writer reads it, then
// fails the write.
class FailingProvider : public QPDFObjectHandle::StreamDataProvider
{
public:
    explicit FailingProvider(std::function<void()> whileWriting) : m_whileWriting(std::move(whileWriting)) {}
    void provideStreamData(QPDFObjGen const &, Pipeline *) override
    {
        // Must come before the throw, since this is the moment at which the document is in the
        // middle of a save.
        m_whileWriting();
        // Nothing has been written to the pipeline by now. The exception passes through qpdf's
        // writer, and save has to turn it into a false result with a message.
        throw std::runtime_error("the disk went away");
    }

private:
    std::function<void()> m_whileWriting;
};

} // namespace

class TestPdfDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void open_data();
    void open();
    void permissions_data();
    void permissions();
    void signedDocumentRestriction_data();
    void signedDocumentRestriction();
    void pageSize_data();
    void pageSize();
    void coreDocumentAnswersItsInterface();
    void identityComesFromTheFileId();
    void saveWritesAndMayReplaceItsOwnFile();
    void saveReadsBackIndirectValues();
    void failedSaveLeavesTargetIntact();
    void saveIntoMissingFolderFails();
    void extractPages();
    void pagesChangedReachesNotifier();
    void attachPicture();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPdfDocument::identityComesFromTheFileId()
{
    QString error;
    QStringList warnings;
    ComPtr<PdfDocument> original = PdfDocument::open(path("good.pdf"), QString(), &error, &warnings);
    QVERIFY2(original, qPrintable(error));
    // Saving first makes sure that the file opened next carries an identifier, whatever the
    // fixture holds.
    QVERIFY(original->save(path("identity.pdf"), &error));
    ComPtr<PdfDocument> doc = PdfDocument::open(path("identity.pdf"), QString(), &error, &warnings);
    QVERIFY2(doc, qPrintable(error));
    {
        // The inner block ends the life of this reference before the document's count is checked
        // below.
        ComPtr<IPdfCloudFile> identity = ComPtr<IPdfCloudFile>::query(doc.get());
        QVERIFY(identity);
        // qpdf writes a 16-byte identifier pair into every file it saves.
        QCOMPARE(identity->fileId().size(), 32);
        QString integrity;
        QCOMPARE(identity->integrityCheckValue(&integrity), S_OK);
        QCOMPARE(integrity.size(), 32);
        CloudFileEntry entry;
        // The old value shows that cloudFileEntry really clears the field and doesn't just leave
        // it alone.
        entry.cloudId = "stale";
        identity->cloudFileEntry(&entry);
        QVERIFY(entry.cloudId.isEmpty());
    }
    // The identity counted its references on the document, and gave them all back.
    QCOMPARE(doc->AddRef(), 2u);
    QCOMPARE(doc->Release(), 1u);
}

void TestPdfDocument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // good.pdf has to be written first, because the damaged and the encrypted files below are made
    // from it.
    QVERIFY(PdfFixtures::writeSimple(path("good.pdf"), 3));
    QVERIFY(PdfFixtures::writeBrokenXref(path("good.pdf"), path("brokenxref.pdf")));
    QVERIFY(PdfFixtures::writeUnrecoverable(path("unrecoverable.pdf")));
    QVERIFY(PdfFixtures::writeNotPdf(path("letter.pdf")));
    QVERIFY(PdfFixtures::writeEncrypted(path("good.pdf"), path("user.pdf"), "user", "owner", true));
    QVERIFY(PdfFixtures::writeEncrypted(path("good.pdf"), path("usernomodify.pdf"), "user", "owner", false));
    // With an empty user password the file opens without asking for one, but still with a user's
    // limited rights.
    QVERIFY(PdfFixtures::writeEncrypted(path("good.pdf"), path("openbutrestricted.pdf"), "", "owner", false));
}

// Each row gives the expected outcome of one open. messagePart matters just in rows that fail, as
// a successful open must leave the error empty.
void TestPdfDocument::open_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("good") << "good.pdf"
                          << "" << true << false << "";
    // A repaired file opens like a good one, and the warnings are the sign that something was
    // wrong.
    QTest::newRow("damaged, repaired") << "brokenxref.pdf"
                                       << "" << true << true << "";
    QTest::newRow("damaged beyond repair") << "unrecoverable.pdf"
                                           << "" << false << false << "damaged";
    QTest::newRow("not a PDF") << "letter.pdf"
                               << "" << false << false << "not a PDF";
    QTest::newRow("missing") << "nosuchfile.pdf"
                             << "" << false << false << "Cannot open";
    QTest::newRow("needs user password") << "user.pdf"
                                         << "" << false << false << "protected by a password";
    // A wrong password gets another message than a missing one, so the user can tell the two cases
    // apart.
    QTest::newRow("wrong password") << "user.pdf"
                                    << "guess" << false << false << "not correct";
    QTest::newRow("user password") << "user.pdf"
                                   << "user" << true << false << "";
    QTest::newRow("owner password") << "user.pdf"
                                    << "owner" << true << false << "";
}

void TestPdfDocument::open()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    QFETCH(bool, warns);
    QFETCH(QString, messagePart);

    QString error;
    QStringList warnings;
    ComPtr<PdfDocument> doc = PdfDocument::open(path(file), password, &error, &warnings);
    QCOMPARE(bool(doc), opens);
    if (opens) {
        QCOMPARE(doc->pageCount(), 3);
        QCOMPARE(doc->filePath(), path(file));
        QVERIFY(!doc->isModified());
        QVERIFY(error.isEmpty());
    } else {
        // Checking for a part of the message leaves the rest of its wording free to change.
        QVERIFY2(error.contains(messagePart), qPrintable(error));
        QVERIFY2(error.contains(file), qPrintable(error)); // the user learns which file
    }
    // This is checked for failed opens too: they report through error and leave the list of
    // warnings empty.
    QCOMPARE(!warnings.isEmpty(), warns);
}

// The rows fix the meaning of mode: 0 for a file without encryption, 1 when opened with the owner
// password, 2 with the user password.
void TestPdfDocument::permissions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("allBits");
    QTest::addColumn<bool>("modifyBit");
    QTest::addColumn<bool>("editAllowed");

    QTest::newRow("not encrypted") << "good.pdf"
                                   << "" << 0 << true << true << true;
    // The file forbids changes, but that limit binds users and not the owner, who gets all bits
    // set.
    QTest::newRow("owner password") << "usernomodify.pdf"
                                    << "owner" << 1 << true << true << true;
    // Modifying is allowed here and yet allBits is false: the modify bit has to be tested by
    // itself, not by comparing the flags with 0xFFFFFFFF.
    QTest::newRow("user password, may modify") << "user.pdf"
                                               << "user" << 2 << false << true << true;
    QTest::newRow("user password, may not modify") << "usernomodify.pdf"
                                                   << "user" << 2 << false << false << false;
    QTest::newRow("empty user password, may not modify") << "openbutrestricted.pdf"
                                                         << "" << 2 << false << false << false;
}

void TestPdfDocument::permissions()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(int, mode);
    QFETCH(bool, allBits);
    QFETCH(bool, modifyBit);
    QFETCH(bool, editAllowed);

    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(path(file), password, &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->permissionMode(), mode);
    QCOMPARE(doc->permissionFlags() == 0xFFFFFFFFu, allBits);
    QCOMPARE((doc->permissionFlags() & kPermissionModifyContents) != 0, modifyBit);
    // requestEditPermission returns 0 when editing is allowed, so this test reads the opposite way
    // from modifyAllowed below.
    QCOMPARE(doc->requestEditPermission() == 0, editAllowed);
    QCOMPARE(doc->modifyAllowed(), editAllowed);
    // This holds in the rows that forbid modifying as well: a limit from encryption is reported by
    // modifyAllowed and not as an edit restriction.
    QVERIFY(!doc->hasEditRestriction());
    QCOMPARE(doc->isEditLocked(), 0);
    QVERIFY(!doc->activeEditor());
    QCOMPARE(doc->editingState(), 0);
}

// The flags are bits: 1 says that signatures exist, 2 that the file may only be appended to. The
// restriction follows the second bit, so 3 and 2 set it and 1 does not.
void TestPdfDocument::signedDocumentRestriction_data()
{
    QTest::addColumn<int>("sigFlags");
    QTest::addColumn<bool>("restricted");
    QTest::newRow("signatures exist, append only") << 3 << true;
    QTest::newRow("append only") << 2 << true;
    QTest::newRow("signatures exist only") << 1 << false;
}

void TestPdfDocument::signedDocumentRestriction()
{
    QFETCH(int, sigFlags);
    QFETCH(bool, restricted);
    const QString file = path(QStringLiteral("sig%1.pdf").arg(sigFlags));
    QVERIFY(PdfFixtures::writeWithSigFlags(file, sigFlags));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    // Append only is what an incremental save does: the command goes on (level 0), and
    // the change is appended.
    QCOMPARE(doc->hasEditRestriction(), restricted);
    QCOMPARE(doc->editRestrictionLevel(), 0);
    QCOMPARE(doc->savesIncrementally(), restricted);
}

void TestPdfDocument::pageSize_data()
{
    QTest::addColumn<QRectF>("media");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QSizeF>("expected");

    // An empty QRectF in the crop column stands for a page without a crop box.
    QTest::newRow("letter") << QRectF(0, 0, 612, 792) << QRectF() << 0 << QSizeF(612, 792);
    QTest::newRow("rotate 90") << QRectF(0, 0, 612, 792) << QRectF() << 90 << QSizeF(792, 612);
    // Negative angles count as well: a quarter turn either way swaps width and height, while the
    // half turn in the next row keeps them.
    QTest::newRow("rotate -90") << QRectF(0, 0, 612, 792) << QRectF() << -90 << QSizeF(792, 612);
    QTest::newRow("rotate 180") << QRectF(0, 0, 612, 792) << QRectF() << 180 << QSizeF(612, 792);
    QTest::newRow("crop") << QRectF(0, 0, 612, 792) << QRectF(50, 100, 300, 400) << 0 << QSizeF(300, 400);
    // The crop comes first and the turn after it: the 300 by 400 box becomes 400 by 300.
    QTest::newRow("crop, rotate 270") << QRectF(0, 0, 612, 792) << QRectF(50, 100, 300, 400) << 270 << QSizeF(400, 300);
    // The crop box runs from 500 to 800 across and from 700 to 1000 up. Cut off at the media box's
    // 612 and 792, it leaves 612 - 500 = 112 by 792 - 700 = 92.
    QTest::newRow("crop past the media box")
        << QRectF(0, 0, 612, 792) << QRectF(500, 700, 300, 300) << 0 << QSizeF(112, 92);
    // The box reaches from -300 to 300 and from -400 to 400, so the size must be the difference of
    // the edges and not the upper right corner, which would give 300 by 400.
    QTest::newRow("negative origin") << QRectF(-300, -400, 600, 800) << QRectF() << 0 << QSizeF(600, 800);
}

void TestPdfDocument::pageSize()
{
    QFETCH(QRectF, media);
    QFETCH(QRectF, crop);
    QFETCH(int, rotate);
    QFETCH(QSizeF, expected);

    PageLayout layout;
    layout.mediaBox = media;
    layout.cropBox = crop;
    layout.rotate = rotate;
    // The row's tag in the name gives each row a file of its own.
    const QString file = path(QStringLiteral("size-%1.pdf").arg(QTest::currentDataTag()));
    // The page under test comes second, behind a default page, so that reading the wrong page
    // shows in the rows whose size differs from the default.
    QVERIFY(PdfFixtures::writePages(file, {PageLayout(), layout}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    float w = 0, h = 0;
    QCOMPARE(doc->pageSize(1, &w, &h), S_OK);
    QCOMPARE(double(w), expected.width());
    QCOMPARE(double(h), expected.height());
    // With two pages the valid indexes are 0 and 1. The first index past the end and a negative
    // one are both refused.
    QCOMPARE(doc->pageSize(2, &w, &h), E_INVALIDARG);
    QCOMPARE(doc->pageSize(-1, &w, &h), E_INVALIDARG);
}

void TestPdfDocument::coreDocumentAnswersItsInterface()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("good.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    // The reference taken here is on the core document and doesn't keep the PdfDocument alive, so
    // the reset below really ends it.
    auto core = ComPtr<IPdfCoreDocument>::query(doc->coreDocument());
    QVERIFY(core);
    QCOMPARE(core->pageCount(), 3);
    doc.reset();
    // Kept past the document, it no longer reaches it.
    QCOMPARE(core->pageCount(), 0);
}

void TestPdfDocument::saveWritesAndMayReplaceItsOwnFile()
{
    const QString file = path("own.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 2));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    {
        std::unique_lock lock(doc->mutex());
        // getAllPages gives a const vector, so the handle is copied before the change. Copies
        // refer to the same object, and the page itself gets the new key.
        QPDFObjectHandle(doc->qpdf().getAllPages()[0]).replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        doc->markChanged();
    }
    // Created after markChanged, so the signal counted below can only come from save.
    QSignalSpy modified(doc->notifier(), &PdfDocumentNotifier::modifiedChanged);
    QVERIFY(doc->isModified());
    QString error;
    QVERIFY2(doc->save(file, &error), qPrintable(error));
    QVERIFY(!doc->isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toBool(), false);
    // The document still reads its pages after its file was replaced under it.
    QCOMPARE(doc->pageCount(), 2);
    const QString copy = path("own-copy.pdf");
    QVERIFY2(doc->save(copy, &error), qPrintable(error));
    // A successful save moves the document to its new file, and a later save or message will go by
    // that path.
    QCOMPARE(doc->filePath(), copy);

    for (const QString &written : {file, copy}) {
        QVERIFY(PdfFixtures::qpdfCheck(written));
        ComPtr<PdfDocument> again = PdfDocument::open(written, QString(), nullptr, nullptr);
        QVERIFY(again);
        float w = 0, h = 0;
        QCOMPARE(again->pageSize(0, &w, &h), S_OK);
        // The quarter turn makes the page's height of 792 its width, which proves that the edit
        // reached both files and not just the one saved right after it.
        QCOMPARE(w, 792.0f);
    }
    // No temporary file is left beside the target.
    QCOMPARE(QDir(m_dir.path()).entryList({"own*"}, QDir::Files).size(), 2);
}

// Resources whose values are indirect strings and names (a form's date, say) read back
// under other object numbers: the check after the write compares what they say.
void TestPdfDocument::saveReadsBackIndirectValues()
{
    const QString file = path("indirect.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 1));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    {
        std::unique_lock lock(doc->mutex());
        QPDF &pdf = doc->qpdf();
        // Objects nothing uses, so that the values made after them are numbered anew.
        for (int i = 0; i < 5; ++i)
            pdf.makeIndirectObject(QPDFObjectHandle::newInteger(i));
        // The dictionary itself is direct, and just its two values are indirect objects, which is
        // the case that the check in save has to resolve.
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/Date", pdf.makeIndirectObject(QPDFObjectHandle::newString("D:20240101000000Z")));
        properties.replaceKey("/Kind", pdf.makeIndirectObject(QPDFObjectHandle::newName("/Letter")));
        QPDFObjectHandle page = pdf.getAllPages()[0];
        QPDFObjectHandle resources = page.getKey("/Resources");
        resources.replaceKey("/Properties", QPDFObjectHandle::newDictionary());
        // getKey returns a handle to the dictionary stored one line above, so the entry lands in
        // the page's own resources.
        resources.getKey("/Properties").replaceKey("/MC0", properties);
        doc->markChanged();
    }
    const QString out = path("indirect-out.pdf");
    QString error;
    QVERIFY2(doc->save(out, &error), qPrintable(error));
    QVERIFY(PdfFixtures::qpdfCheck(out));
}

void TestPdfDocument::failedSaveLeavesTargetIntact()
{
    const QString target = path("target.pdf");
    QVERIFY(PdfFixtures::writeSimple(target, 1));
    // Taken before the save, to prove afterwards that the old file is unchanged byte for byte.
    const QByteArray before = fileBytes(target);

    ComPtr<PdfDocument> doc = PdfDocument::open(path("good.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    // -1 is neither of the answers tested for, so the checks below also fail if the writer never
    // reaches the provider.
    int lockedWhileSaving = -1;
    int taskWhileSaving = -1;
    {
        std::unique_lock lock(doc->mutex());
        QPDF &pdf = doc->qpdf();
        // The lambda captures by reference, which works because save runs it while these variables
        // are still in scope. Both queries are made from inside save, so they must be able to
        // answer while it is at work.
        auto provider = std::make_shared<FailingProvider>([&] {
            lockedWhileSaving = doc->isEditLocked();
            taskWhileSaving = doc->taskMonitor()->isTaskRunning(0);
        });
        QPDFObjectHandle stream = pdf.newStream();
        stream.replaceStreamData(provider, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        // The stream must hang on a page: qpdf's writer leaves out objects that nothing refers to,
        // and then the provider would never run and the save would not fail.
        QPDFObjectHandle(pdf.getAllPages()[0]).replaceKey("/Contents", stream);
    }
    QString error;
    QVERIFY(!doc->save(target, &error));
    QVERIFY2(error.contains("target.pdf"), qPrintable(error));
    QCOMPARE(fileBytes(target), before);
    // The list must hold exactly this one name, so a half-written temporary file beginning with
    // "target" would be noticed.
    QCOMPARE(QDir(m_dir.path()).entryList({"target*"}, QDir::Files), QStringList{"target.pdf"});
    QCOMPARE(lockedWhileSaving, 1);
    QCOMPARE(taskWhileSaving, 1);
    // The lock and the running task have to be undone on the failure path too, or the document
    // would stay closed to editing after one failed save.
    QCOMPARE(doc->isEditLocked(), 0);
    QCOMPARE(doc->taskMonitor()->isTaskRunning(0), 0);
}

void TestPdfDocument::saveIntoMissingFolderFails()
{
    // Tests run as root, which may write anywhere; a folder that is a file stops it.
    ComPtr<PdfDocument> doc = PdfDocument::open(path("good.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    QString error;
    // letter.pdf is an ordinary file, so no path below it can be created, whatever rights the
    // process has.
    QVERIFY(!doc->save(path("letter.pdf/out.pdf"), &error));
    QVERIFY(!error.isEmpty());
    // After a failed save the document keeps its old path, unlike after a successful one.
    QCOMPARE(doc->filePath(), path("good.pdf"));
}

void TestPdfDocument::extractPages()
{
    PageLayout rotated;
    rotated.rotate = 90;
    rotated.cropBox = QRectF(0, 0, 300, 200);
    const QString file = path("extract-src.pdf");
    QVERIFY(PdfFixtures::writePages(file, {PageLayout(), rotated, PageLayout()}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);

    const QString out = path("extract-out.pdf");
    // Page numbers start at 1 here, while pageSize counts from 0. The list may repeat pages and
    // sets their order: {2, 2, 1} gives the turned page twice and then the first page.
    QCOMPARE(doc->extractPages({2, 2, 1}, out, 0), S_OK);
    QVERIFY(PdfFixtures::qpdfCheck(out));
    ComPtr<PdfDocument> extracted = PdfDocument::open(out, QString(), nullptr, nullptr);
    QVERIFY(extracted);
    QCOMPARE(extracted->pageCount(), 3);
    float w = 0, h = 0;
    QCOMPARE(extracted->pageSize(0, &w, &h), S_OK);
    // The first extracted page is source page 2: its 300 by 200 crop box with a quarter turn
    // measures 200 by 300, so both the crop and the rotation were carried over.
    QCOMPARE(QSizeF(w, h), QSizeF(200, 300));
    QCOMPARE(extracted->pageSize(2, &w, &h), S_OK);
    QCOMPARE(QSizeF(w, h), QSizeF(612, 792));

    const QString none = path("extract-none.pdf");
    // The source has pages 1 to 3, so 4 and 0 lie just outside at either end. The request is
    // refused before an output file appears.
    QCOMPARE(doc->extractPages({4}, none, 0), E_INVALIDARG);
    QCOMPARE(doc->extractPages({0}, none, 0), E_INVALIDARG);
    QVERIFY(!QFile::exists(none));
}

void TestPdfDocument::pagesChangedReachesNotifier()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("good.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    QSignalSpy spy(doc->notifier(), &PdfDocumentNotifier::pagesChanged);
    PageRange range;
    range.useList = true;
    range.pages = {2, 0};
    doc->notifyPagesChanged(range, 0);
    QCOMPARE(spy.count(), 1);
    // When the range is given as a list, the two numbers in front are -1 and the pages travel in
    // the third argument.
    QCOMPARE(spy.at(0).at(0).toInt(), -1);
    QCOMPARE(spy.at(0).at(1).toInt(), -1);
    // The order 2, 0 must arrive as given, not sorted. The extra parentheses keep the macro from
    // splitting the braces at the comma.
    QCOMPARE(spy.at(0).at(2).value<QVector<int>>(), (QVector<int>{2, 0}));
    QCOMPARE(spy.at(0).at(3).toBool(), true);
}

void TestPdfDocument::attachPicture()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("good.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    // The record is made with a plain new and handed back through BackgroundParams::release at the
    // end, not deleted here.
    BackgroundParams *record = new BackgroundParams;
    const QVector<quint32> red(6, 0xFFFF0000u);
    // Six 32-bit pixels fill the 3 by 2 picture. Their top byte is the alpha value, and 0xFF makes
    // them opaque, hence no transparency below.
    QCOMPARE(doc->attachPicture(record, 3, 2, reinterpret_cast<const unsigned char *>(red.constData())), S_OK);
    BackgroundPicture *first = BackgroundPicture::fromHandle(record->imageData);
    QVERIFY(first);
    QCOMPARE(first->image().size(), QSize(3, 2));
    // Column 2 of row 1 is the last pixel, so a wrong size or row length would show up here.
    QCOMPARE(first->image().pixel(2, 1), 0xFFFF0000u);
    QVERIFY(!first->hasTransparency());

    // Attaching again replaces the picture and frees the earlier one.
    const QVector<quint32> clear(4, 0x800000FFu);
    QCOMPARE(doc->attachPicture(record, 2, 2, reinterpret_cast<const unsigned char *>(clear.constData())), S_OK);
    // The picture behind first is gone by now. The pointer serves as a handle to look up and must
    // not be dereferenced, and fromHandle has to answer null for it.
    QVERIFY(!BackgroundPicture::fromHandle(first));
    BackgroundPicture *second = BackgroundPicture::fromHandle(record->imageData);
    QVERIFY(second);
    QVERIFY(second->hasTransparency());

    // Too large for the bound: refused, and the record keeps what it had.
    const int64_t bound = BackgroundPicture::maxPixelBytes();
    // Two by two pixels of 4 bytes each need 16 bytes, one more than this bound.
    BackgroundPicture::setMaxPixelBytes(15);
    QCOMPARE(doc->attachPicture(record, 2, 2, reinterpret_cast<const unsigned char *>(clear.constData())),
             E_OUTOFMEMORY);
    // The bound is a static setting and not part of this document, so the old value is put back
    // for whatever runs next.
    BackgroundPicture::setMaxPixelBytes(bound);
    QCOMPARE(record->imageData, static_cast<void *>(second));
    // A width of 0 is an invalid argument, reported differently from a picture that is too large.
    QCOMPARE(doc->attachPicture(record, 0, 2, reinterpret_cast<const unsigned char *>(clear.constData())),
             E_INVALIDARG);

    // Releasing the record frees its picture too, which the lookup below confirms. The document
    // has to be alive still, as it is passed in.
    BackgroundParams::release(record, doc.get());
    QVERIFY(!BackgroundPicture::fromHandle(second));
}

QTEST_MAIN(TestPdfDocument)
#include "tst_pdfdocument.moc"
