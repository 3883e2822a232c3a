// SPDX-License-Identifier: GPL-3.0-or-later
// A long document opened to change later (the editor's open) answers its page count and
// first page sizes before its page tree is read, as an open to change answers them once it
// is; a change or save asked for meanwhile, from any thread, works on every page; and
// what reading the tree finds (other pages than stated, a tree nested too deep) comes out
// as an open that read it at once would have said it.
#include "pdfcore/pdfdocument.h"
#include "record/backgroundparams.h"
#include "support/pdffixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>

#include <thread>

namespace {

// A tree long enough to be read later. A sanitizer's checks of every allocation make the
// editor's own threshold take many minutes there; a quarter of it still spans several slices.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPages = PdfDocument::kLaterPageTreeFrom / 4;
#else
constexpr int kPages = PdfDocument::kLaterPageTreeFrom;
#endif
// Pages under each middle node of a tree whose geometry the nodes hand down.
constexpr int kPagesPerNode = 100;

enum class Shape {
    OwnBoxes,       // every page under the root, with boxes of its own
    InheritedBoxes, // the boxes and a turn on the middle nodes (and a crop on the root)
    CountTooLarge,  // the root states more pages than the tree holds
    PageTwice,      // one page listed twice
    NestedTooDeep,  // a branch nested past the open's limit after the first pages
};

QPDFObjectHandle newNode(QPDF &pdf, QPDFObjectHandle parent)
{
    QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    node.replaceKey("/Parent", parent);
    parent.getKey("/Kids").appendItem(node);
    return node;
}

QPDFObjectHandle box(int width, int height)
{
    return QPDFObjectHandle::parse("[0 0 " + std::to_string(width) + " " + std::to_string(height) + "]");
}

// kPages pages of a few sizes (every seventh landscape), shaped as `shape` says.
bool writeTree(const QString &path, Shape shape)
{
    QPDF pdf;
    try {
        pdf.emptyPDF();
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle content = pdf.newStream(std::string("0 0 1 rg 0 0 9 9 re f"));
        QPDFObjectHandle parent = root;
        for (int i = 0; i < kPages; ++i) {
            const bool landscape = i % 7 == 3;
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
            page.replaceKey("/Contents", content);
            page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
            if (shape == Shape::InheritedBoxes) {
                if (i % kPagesPerNode == 0) {
                    parent = newNode(pdf, root);
                    const bool wide = (i / kPagesPerNode) % 3 == 1;
                    parent.replaceKey("/MediaBox", wide ? box(842, 595) : box(595, 842));
                    if ((i / kPagesPerNode) % 5 == 2)
                        parent.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
                }
            } else {
                page.replaceKey("/MediaBox", landscape ? box(842, 595) : box(612, 792));
                if (i == 5)
                    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(270));
            }
            page.replaceKey("/Parent", parent);
            parent.getKey("/Kids").appendItem(page);
            if (shape == Shape::PageTwice && i == 40)
                parent.getKey("/Kids").appendItem(page);
            if (shape == Shape::NestedTooDeep && i == kPages * 3 / 10) {
                QPDFObjectHandle node = root;
                for (int level = 0; level <= PdfDocument::kPageTreeDepthLimit; ++level)
                    node = newNode(pdf, node);
                node.getKey("/Kids").appendItem(
                    pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>")));
            }
        }
        if (shape == Shape::InheritedBoxes)
            root.replaceKey("/CropBox", QPDFObjectHandle::parse("[10 10 500 700]"));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(kPages + (shape == Shape::CountTooLarge ? 25 : 0)));
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return false;
    }
    return PdfFixtures::write(pdf, path);
}

ComPtr<PdfDocument> openFor(const QString &path, PdfDocument::Purpose purpose, QString *error = nullptr,
                            QStringList *warnings = nullptr)
{
    QString message;
    ComPtr<PdfDocument> doc = PdfDocument::open(path, QString(), purpose, false, &message, warnings);
    if (error)
        *error = message;
    else if (!doc)
        qWarning("%s", qPrintable(message));
    return doc;
}

QSizeF sizeOf(PdfDocument *doc, int page)
{
    float width = 0;
    float height = 0;
    return doc->pageSize(page, &width, &height) == S_OK ? QSizeF(width, height) : QSizeF();
}

void readToTheEnd(PdfDocument *doc)
{
    while (doc->readPagesAhead(700)) {}
}

void setBlue(BackgroundParams &record)
{
    record.red = 0;
    record.green = 0;
    record.blue = 1;
    record.opacity = 1;
}

} // namespace

class TestLaterPageTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PdfDocument::setLaterPageTreeFrom(kPages);
    }
    void answersAsAnOpenToChange_data();
    void answersAsAnOpenToChange();
    void aShortTreeIsReadAtTheOpen();
    void aChangeMeanwhileTakesEveryPage_data();
    void aChangeMeanwhileTakesEveryPage();
    void aTreeNestedTooDeepIsRefusedLater();

private:
    QString pathOf(Shape shape) const { return m_dir.filePath(QStringLiteral("tree-%1.pdf").arg(int(shape))); }

    QTemporaryDir m_dir;
};

void TestLaterPageTree::answersAsAnOpenToChange_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("pagesMoved");
    QTest::addColumn<bool>("repaired");
    QTest::newRow("own boxes") << int(Shape::OwnBoxes) << false << false;
    QTest::newRow("boxes, turn and crop inherited") << int(Shape::InheritedBoxes) << false << false;
    QTest::newRow("root states more pages") << int(Shape::CountTooLarge) << true << false;
    QTest::newRow("a page listed twice") << int(Shape::PageTwice) << true << true;
}

void TestLaterPageTree::answersAsAnOpenToChange()
{
    QFETCH(int, shape);
    QFETCH(bool, pagesMoved);
    QFETCH(bool, repaired);
    const QString path = pathOf(Shape(shape));
    QVERIFY(writeTree(path, Shape(shape)));
    QStringList nowWarnings;
    QStringList laterWarnings;
    ComPtr<PdfDocument> now = openFor(path, PdfDocument::Purpose::ToChange, nullptr, &nowWarnings);
    ComPtr<PdfDocument> later = openFor(path, PdfDocument::Purpose::ToChangeLater, nullptr, &laterWarnings);
    QVERIFY(now && later);
    QCOMPARE(nowWarnings.isEmpty(), !repaired);
    QVERIFY(laterWarnings.isEmpty());
    QVERIFY(!later->renderSource().path.isEmpty());
    QVERIFY(!now->pageTreeDeferred());
    QVERIFY(later->pageTreeDeferred());

    // Before the tree is read: the count stated, and the sizes of the first pages.
    const int stated = kPages + (Shape(shape) == Shape::CountTooLarge ? 25 : 0);
    QCOMPARE(later->pageCount(), stated);
    const int early = pagesMoved ? 40 : 2000; // a page listed twice moves those after it
    for (int page = 0; page < early; ++page)
        QCOMPARE(sizeOf(later.get(), page), sizeOf(now.get(), page));
    QVERIFY(later->pageTreeDeferred());
    QVERIFY(later->measurablePages() >= early);
    QVERIFY(later->measurablePages() < kPages);

    // Once it is read: every answer is the open to change's; what the open would have
    // warned of, and whether the pages shown before were the document's, are told once,
    // and a repaired file is no longer drawn from itself.
    readToTheEnd(later.get());
    QVERIFY(!later->pageTreeDeferred());
    QCOMPARE(later->measurablePages(), INT32_MAX);
    QCOMPARE(later->pageCount(), now->pageCount());
    for (int page = 0; page < now->pageCount(); ++page)
        QCOMPARE(sizeOf(later.get(), page), sizeOf(now.get(), page));
    const PdfDocument::LaterFindings found = later->takeLaterFindings();
    QCOMPARE(found.pagesMoved, pagesMoved);
    QCOMPARE(found.warnings, nowWarnings);
    QCOMPARE(later->renderSource().path.isEmpty(), repaired);
    const PdfDocument::LaterFindings again = later->takeLaterFindings();
    QVERIFY(!again.pagesMoved && again.warnings.isEmpty());
    QVERIFY(later->pageTreeRefusal().isEmpty());
    QVERIFY(!later->readPagesAhead(700));
}

void TestLaterPageTree::aShortTreeIsReadAtTheOpen()
{
    const QString path = m_dir.filePath(QStringLiteral("short.pdf"));
    QVERIFY(PdfFixtures::writeSimple(path, 30));
    ComPtr<PdfDocument> doc = openFor(path, PdfDocument::Purpose::ToChangeLater);
    QVERIFY(doc);
    QVERIFY(!doc->pageTreeDeferred());
    QCOMPARE(doc->pageCount(), 30);
    QVERIFY(!doc->readPagesAhead(700));
    QVERIFY(!doc->takeLaterFindings().pagesMoved);
}

void TestLaterPageTree::aChangeMeanwhileTakesEveryPage_data()
{
    QTest::addColumn<int>("readFirst"); // slices read before the change
    QTest::addColumn<bool>("readerThread");
    QTest::newRow("nothing read yet") << 0 << false;
    QTest::newRow("a few slices read") << 3 << false;
    QTest::newRow("read in another thread meanwhile") << 1 << true;
}

void TestLaterPageTree::aChangeMeanwhileTakesEveryPage()
{
    QFETCH(int, readFirst);
    QFETCH(bool, readerThread);
    const QString path = pathOf(Shape::InheritedBoxes);
    QVERIFY(writeTree(path, Shape::InheritedBoxes));
    ComPtr<PdfDocument> doc = openFor(path, PdfDocument::Purpose::ToChangeLater);
    QVERIFY(doc);
    for (int slice = 0; slice < readFirst; ++slice)
        QVERIFY(doc->readPagesAhead(700));
    QVERIFY(doc->pageTreeDeferred());
    std::thread reader;
    if (readerThread)
        reader = std::thread([&doc] { readToTheEnd(doc.get()); });
    BackgroundParams record;
    setBlue(record);
    const HRESULT added = doc->addBackground(&record, {}, nullptr);
    if (reader.joinable())
        reader.join();
    QCOMPARE(added, S_OK);
    QVERIFY(!doc->pageTreeDeferred());
    QVERIFY(!doc->readPagesAhead(700));
    QVERIFY(!doc->takeLaterFindings().pagesMoved);

    const QString saved = m_dir.filePath(QStringLiteral("changed.pdf"));
    QString error;
    QVERIFY2(doc->save(saved, &error), qPrintable(error));
    const QVector<QByteArray> contents = PdfFixtures::pageContents(saved);
    QCOMPARE(contents.size(), kPages);
    for (int page = 0; page < kPages; ++page)
        QVERIFY2(contents.at(page).contains("/Background"), qPrintable(QString::number(page)));
    // The boxes the pages inherited are on every page of what was written.
    ComPtr<PdfDocument> original = openFor(path, PdfDocument::Purpose::ToChange);
    ComPtr<PdfDocument> written = openFor(saved, PdfDocument::Purpose::ToChange);
    QVERIFY(original && written);
    for (int page : {0, 150, 250, kPages - 1})
        QCOMPARE(sizeOf(written.get(), page), sizeOf(original.get(), page));
}

void TestLaterPageTree::aTreeNestedTooDeepIsRefusedLater()
{
    const QString path = pathOf(Shape::NestedTooDeep);
    QVERIFY(writeTree(path, Shape::NestedTooDeep));
    QString refusal;
    QVERIFY(!openFor(path, PdfDocument::Purpose::ToChange, &refusal));
    QVERIFY(refusal.contains(QLatin1String("nested more than")));
    ComPtr<PdfDocument> doc = openFor(path, PdfDocument::Purpose::ToChangeLater);
    QVERIFY(doc);
    QVERIFY(doc->pageTreeDeferred());
    QCOMPARE(sizeOf(doc.get(), 0), QSizeF(612, 792));

    readToTheEnd(doc.get());
    QCOMPARE(doc->pageTreeRefusal(), refusal);
    QVERIFY(doc->takeLaterFindings().pagesMoved);
    QCOMPARE(doc->pageCount(), 0);
    QVERIFY(doc->renderSource().path.isEmpty());
    BackgroundParams record;
    setBlue(record);
    QCOMPARE(doc->addBackground(&record, {}, nullptr), E_FAIL);
    QCOMPARE(doc->changeFailure().reason, PdfDocument::ChangeFailure::Damaged);
    QCOMPARE(doc->changeFailure().detail, refusal);
    QVERIFY(!doc->isModified());
}

QTEST_GUILESS_MAIN(TestLaterPageTree)
#include "tst_laterpagetree.moc"
