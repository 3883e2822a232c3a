// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfcoreapplication.h"

#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfinteractioncontroller.h"
#include "support/pdffixtures.h"

#include "interfaces/ipreviewdocument.h"
#include "dialogs/ikdialogservice.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using PdfFixtures::PageLayout;

namespace {

// Tests the application object: one instance serving two interfaces, the private working folder it
// owns, and the preview documents it opens. The tests share one temporary folder, which
// initTestCase must find usable before they write fixtures there, and each test makes an
// application of its own. Control runs from the fixture writers to a file on disk, from there
// through openDocument, and ends in rendered pixels or a failure code. A stub dialog service lets
// the setter and both getters be compared by address alone.
class NoDialogs : public IKDialogService
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOTIMPL; }
    // Fixed counts suit an object that lives on the test's stack: no Release reports zero, and
    // none deletes it.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT createDialog(int32_t, IROStringsMap *, int32_t, int32_t, IKPdfCancelExec *, IUnknown **) override
    {
        return E_NOTIMPL;
    }
    int32_t openFileDialog(int32_t, IROStringsMap *, IROStringsMap **, void *, void *) override { return 0; }
};

} // namespace

class TestPdfCoreApplication : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test and runs none of them if it fails.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void oneObjectAnswersBothInterfaces();
    void workingFolderIsPrivateAndGoesAway();
    void previewDocumentRendersItsCopy();
    void previewOfUnreadableFileFails();

private:
    QTemporaryDir m_dir;
};

void TestPdfCoreApplication::oneObjectAnswersBothInterfaces()
{
    auto app = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
    IKApplication *asApp = app.get();
    auto service = ComPtr<IPdfCoreService>::query(asApp);
    QVERIFY(service);
    // The cast moves the pointer to the IPdfCoreService base, which may lie at another address
    // than the IKApplication base, so equality proves that no second object answered.
    QCOMPARE(static_cast<IPdfCoreService *>(app.get()), service.get());
    QVERIFY(!asApp->activeDocument());
    QVERIFY(!service->activeDocument());
    QVERIFY(!asApp->findService(IPdfDocument::kIid));

    const QString file = m_dir.filePath("active.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 2));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    app->setActiveDocument(doc.get());
    QCOMPARE(asApp->activeDocument(), static_cast<IPdfDocument *>(doc.get()));
    QCOMPARE(service->activeDocument(), static_cast<IPdfDocument *>(doc.get()));
    doc.reset();
    // The application keeps its own reference.
    QCOMPARE(asApp->activeDocument()->pageCount(), 2);
    // Null is a valid argument here and clears the active document.
    app->setActiveDocument(nullptr);
    QVERIFY(!service->activeDocument());

    NoDialogs dialogs;
    QVERIFY(!service->dialogService());
    app->setDialogService(&dialogs);
    QCOMPARE(asApp->dialogService(), &dialogs);
    QCOMPARE(service->dialogService(), &dialogs);

    IPdfInteractionController *controller = service->interactionController();
    QVERIFY(controller);
    controller->resetInteraction(0);
    controller->endEditingState(nullptr, false);
    // The calls went through the interface and the counters are read from the implementation, so a
    // count of 1 shows that both lead to the same controller.
    QCOMPARE(app->interactionControllerImpl()->resetCount(), 1);
    QCOMPARE(app->interactionControllerImpl()->endEditingCount(), 1);
}

void TestPdfCoreApplication::workingFolderIsPrivateAndGoesAway()
{
    QString folder;
    {
        auto app = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
        auto other = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
        folder = app->workingFolder();
        QVERIFY(!folder.isEmpty());
        // A second call must return the same path and not make a new folder.
        QCOMPARE(app->workingFolder(), folder);
        QVERIFY(other->workingFolder() != folder);
        QFileInfo info(folder);
        QVERIFY(info.isDir());
        // The mask keeps the six group and other bits and ignores the owner's. Mode 0700 leaves
        // nothing and passes, while 0750 would leave ReadGroup and ExeGroup.
        QCOMPARE(info.permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther),
                 QFile::Permissions());
        // A file left inside means that the folder can't be removed as an empty one. The QFile is
        // destroyed before the application, as it was declared later, so it is closed by then.
        QFile leftover(folder + "/BackGroundPreviewInit1.pdf");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void TestPdfCoreApplication::previewDocumentRendersItsCopy()
{
    auto app = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
    PageLayout layout;
    layout.mediaBox = QRectF(0, 0, 200, 100);
    layout.content = "0 0 0 rg 0 0 100 100 re f"; // left half black
    const QString file = app->workingFolder() + "/BackGroundPreviewInit1.pdf";
    QVERIFY(PdfFixtures::writePages(file, {layout}));

    ComPtr<IPreviewDocument> preview;
    QCOMPARE(app->openDocument(preview.put(), file, true, QString(), false), S_OK);
    QVERIFY(preview);
    // The preview reads from memory: its file may be rewritten or deleted.
    QVERIFY(QFile::remove(file));
    QVERIFY(preview->isRenderable());
    IPdfDocument *pdf = preview->pdfDocument();
    QVERIFY(pdf);
    float w = 0, h = 0;
    QCOMPARE(pdf->pageSize(0, &w, &h), S_OK);
    QCOMPARE(QSizeF(w, h), QSizeF(200, 100));

    QImage image;
    QCOMPARE(preview->renderPage(0, Qt::white, &image, QRectF(0, 0, 100, 50), true), 1);
    QCOMPARE(image.size(), QSize(100, 50));
    // The 200 by 100 page is drawn at half size, so the black half covers columns 0 to 49. Columns
    // 25 and 75 lie mid-half, clear of any smoothing at the edge.
    QCOMPARE(qGray(image.pixel(25, 25)), 0);
    QCOMPARE(qGray(image.pixel(75, 25)), 255);
    // The file has one page, so index 1 is past the end and the call returns 0.
    QCOMPARE(preview->renderPage(1, Qt::white, &image, QRectF(0, 0, 100, 50), true), 0);

    // After close the raw pointer in pdf must not be used any more.
    preview->close();
    QVERIFY(!preview->pdfDocument());
    QCOMPARE(preview->isRenderable(), 0);
}

void TestPdfCoreApplication::previewOfUnreadableFileFails()
{
    auto app = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
    const QString file = m_dir.filePath("letter.pdf");
    QVERIFY(PdfFixtures::writeNotPdf(file));
    ComPtr<IPreviewDocument> preview;
    QVERIFY(FAILED(app->openDocument(preview.put(), file, true, QString(), false)));
    // A failed open leaves the output pointer null.
    QVERIFY(!preview);
    QVERIFY(FAILED(app->openDocument(preview.put(), m_dir.filePath("missing.pdf"), true, QString(), false)));
}

QTEST_MAIN(TestPdfCoreApplication)
#include "tst_pdfcoreapplication.moc"
