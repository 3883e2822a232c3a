// SPDX-License-Identifier: GPL-3.0-or-later
// A document opened only to be read finds its background by walking the page tree up to
// the first page that shows one: what it finds is what an open to change finds, whatever
// node the resources are inherited from, and a page tree nested too deep is refused once
// the walk meets it, not before.
#include "pdfcore/pdfdocument.h"
#include "record/backgroundparams.h"
#include "support/pdffixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>

namespace {

// The tree node whose dictionary carries /Resources. The test tables pass it as an int and cast it
// back, since the enum is not registered as a metatype for a QTest column.
enum class ResourcesOn { Page, Root, Middle };

// The opacity of 0.4 and the green of 1.0 are the values stopsAtTheFirstBackground expects back
// from a find, so change them together.
const QByteArray kSettings = "<BackgroundSettings version=\"8.0\"><Opacity value=\"0.4\"/>"
                             "<Color r=\"0.0\" g=\"1.0\" b=\"0.0\"/></BackgroundSettings>";

// The new node knows its parent, but the parent does not list it until addKid is called. It has to
// be an indirect object because /Parent and /Kids point at each other, a cycle a PDF can only
// express through references.
QPDFObjectHandle newNode(QPDF &pdf, QPDFObjectHandle parent)
{
    QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    node.replaceKey("/Parent", parent);
    return node;
}

// Raises /Count on this one node by one, whatever the kid is, and leaves the ancestors alone. That
// is right for a page, or for a node that ends up with a single page below it.
void addKid(QPDFObjectHandle node, QPDFObjectHandle kid)
{
    node.getKey("/Kids").appendItem(kid);
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(node.getKey("/Count").getIntValue() + 1));
}

// Four pages under a middle node under the root; page `withBackground` (0-based; -1: none)
// and every later one paint the background form, which the resources on `resourcesOn`
// hold for all of them. With `deepAt` >= 0 a branch nested past the open's limit is put
// among the pages before page `deepAt`.
bool writeTree(const QString &path, int withBackground, ResourcesOn resourcesOn, int deepAt)
{
    QPDF pdf;
    try {
        pdf.emptyPDF();
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle middle = newNode(pdf, root);
        addKid(root, middle);
        QPDFObjectHandle form = PdfFixtures::addForeignColorForm(pdf, 0, 1, 0, 612, 792, kSettings);
        QPDFObjectHandle resources = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        // getKey gives a handle to the same dictionary, so the form lands in the shared resources
        // and not in a copy.
        resources.getKey("/XObject").replaceKey("/Fm0", form);
        // In these two cases the pages get no /Resources of their own, so /Fm0 can only be
        // resolved by inheritance through /Parent.
        if (resourcesOn != ResourcesOn::Page)
            (resourcesOn == ResourcesOn::Root ? root : middle).replaceKey("/Resources", resources);
        for (int i = 0; i < 4; ++i) {
            if (i == deepAt) {
                QPDFObjectHandle node = middle;
                // Runs one time more than the limit, so the chain below the middle node alone has
                // kPageTreeDepthLimit + 1 nodes.
                for (int level = 0; level <= PdfDocument::kPageTreeDepthLimit; ++level) {
                    QPDFObjectHandle below = newNode(pdf, node);
                    addKid(node, below);
                    node = below;
                }
                // The chain ends in one page, which makes the /Count of 1 on each of its nodes
                // correct. With empty resources and no content, this page cannot itself be taken
                // for one that shows the background.
                addKid(node, pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                 "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>")));
            }
            // The second test is needed for -1, which every index would otherwise satisfy. With 2,
            // pages 2 and 3 paint the form while 0 and 1 draw only the blue square, although their
            // resources may still name the form.
            const std::string content = i >= withBackground && withBackground >= 0
                                            ? "/Artifact <</Subtype /Background /Type /Pagination>> BDC q "
                                              "/Fm0 Do Q EMC\n0 0 1 rg 0 0 9 9 re f"
                                            : "0 0 1 rg 0 0 9 9 re f";
            QPDFObjectHandle page =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            page.replaceKey("/Parent", middle);
            page.replaceKey("/Contents", pdf.newStream(content));
            if (resourcesOn == ResourcesOn::Page)
                page.replaceKey("/Resources", resources);
            addKid(middle, page);
        }
        // addKid counted the middle node as one page. The root needs the number of leaves: 4, or 5
        // with the deep branch.
        root.replaceKey("/Count", middle.getKey("/Count"));
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return false;
    }
    return PdfFixtures::write(pdf, path);
}

struct Found
{
    bool found = false;
    float opacity = 0;
    float green = 0;
    QString refusal;
};

// The refusal is read after the find because, in a document opened to read, it is the find's walk
// that meets a branch nested too deep.
Found findIn(const ComPtr<PdfDocument> &doc)
{
    BackgroundParams record;
    Found out;
    out.found = doc->hasBackground(&record, nullptr);
    out.opacity = record.opacity;
    out.green = record.green;
    out.refusal = doc->pageTreeRefusal();
    return out;
}

} // namespace

class TestReadingOpen : public QObject
{
    Q_OBJECT

private slots:
    void findsAsAnOpenToChange_data();
    void findsAsAnOpenToChange();
    void stopsAtTheFirstBackground_data();
    void stopsAtTheFirstBackground();
    void changesNothing();

private:
    QTemporaryDir m_dir;
};

void TestReadingOpen::findsAsAnOpenToChange_data()
{
    QTest::addColumn<int>("withBackground");
    QTest::addColumn<int>("resourcesOn");
    QTest::newRow("first page, own resources") << 0 << int(ResourcesOn::Page);
    QTest::newRow("first page, resources of the root") << 0 << int(ResourcesOn::Root);
    QTest::newRow("third page, resources of the middle node") << 2 << int(ResourcesOn::Middle);
    QTest::newRow("last page, resources of the root") << 3 << int(ResourcesOn::Root);
    QTest::newRow("no page, resources of the middle node") << -1 << int(ResourcesOn::Middle);
}

void TestReadingOpen::findsAsAnOpenToChange()
{
    QFETCH(int, withBackground);
    QFETCH(int, resourcesOn);
    const QString path = m_dir.filePath(QStringLiteral("tree.pdf"));
    QVERIFY(writeTree(path, withBackground, ResourcesOn(resourcesOn), -1));
    // Both documents are released at the end of each pass, before the next row writes tree.pdf
    // again.
    for (bool inMemory : {false, true}) {
        QString error;
        ComPtr<PdfDocument> changing =
            PdfDocument::open(path, QString(), PdfDocument::Purpose::ToChange, inMemory, &error, nullptr);
        ComPtr<PdfDocument> reading =
            PdfDocument::open(path, QString(), PdfDocument::Purpose::ToRead, inMemory, &error, nullptr);
        QVERIFY2(changing && reading, qPrintable(error));
        const Found expected = findIn(changing);
        const Found got = findIn(reading);
        // Checked against the row first, so that two opens making the same mistake do not pass by
        // agreeing with each other.
        QCOMPARE(got.found, withBackground >= 0);
        QCOMPARE(got.found, expected.found);
        QCOMPARE(got.opacity, expected.opacity);
        QCOMPARE(got.green, expected.green);
        QVERIFY(got.refusal.isEmpty());
        // The find may have stopped at the first page; the count must still cover all four.
        QCOMPARE(reading->pageCount(), 4);
    }
}

void TestReadingOpen::stopsAtTheFirstBackground_data()
{
    QTest::addColumn<int>("withBackground");
    QTest::addColumn<int>("deepAt");
    QTest::addColumn<bool>("found");
    // Page 1 paints the background and the branch sits before page 2, so the walk ends without
    // meeting it. In the next row the branch comes before page 1 and is met ahead of the
    // background on page 2.
    QTest::newRow("deep branch after the background") << 1 << 2 << true;
    QTest::newRow("deep branch before the background") << 2 << 1 << false;
    QTest::newRow("deep branch, no background") << -1 << 3 << false;
}

void TestReadingOpen::stopsAtTheFirstBackground()
{
    QFETCH(int, withBackground);
    QFETCH(int, deepAt);
    QFETCH(bool, found);
    const QString path = m_dir.filePath(QStringLiteral("deep.pdf"));
    QVERIFY(writeTree(path, withBackground, ResourcesOn::Middle, deepAt));
    QString refusal;
    // The same file is refused outright when opened to change; the message is kept to compare with
    // the one the reading open gives later.
    QVERIFY(!PdfDocument::open(path, QString(), PdfDocument::Purpose::ToChange, true, &refusal, nullptr));
    QVERIFY(refusal.contains(QLatin1String("nested more than")));
    QString error;
    ComPtr<PdfDocument> reading =
        PdfDocument::open(path, QString(), PdfDocument::Purpose::ToRead, true, &error, nullptr);
    QVERIFY2(reading, qPrintable(error));
    const Found got = findIn(reading);
    QCOMPARE(got.found, found);
    if (found) {
        QCOMPARE(got.opacity, 0.4f);
        QCOMPARE(got.green, 1.0f);
        QVERIFY(got.refusal.isEmpty());
        return;
    }
    // Refused in the open's own words, and the page count asks no more of the tree.
    QCOMPARE(got.refusal, refusal);
    // Zero, even though page 0 lies ahead of the branch in both refused rows: the pages already
    // passed are not reported as a partial count.
    QCOMPARE(reading->pageCount(), 0);
    QCOMPARE(reading->pageTreeRefusal(), refusal);
}

void TestReadingOpen::changesNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("read.pdf"));
    QVERIFY(writeTree(path, 0, ResourcesOn::Page, -1));
    QString error;
    ComPtr<PdfDocument> reading =
        PdfDocument::open(path, QString(), PdfDocument::Purpose::ToRead, false, &error, nullptr);
    QVERIFY2(reading, qPrintable(error));
    BackgroundParams record;
    QVERIFY(!reading->modifyAllowed());
    // The refused add must leave the document unmodified and still able to find its background,
    // which the two checks after it confirm.
    QCOMPARE(reading->addBackground(&record, {}, nullptr), E_ACCESSDENIED);
    QVERIFY(!reading->isModified());
    QVERIFY(reading->hasBackground(&record, nullptr));
}

QTEST_GUILESS_MAIN(TestReadingOpen)
#include "tst_readingopen.moc"
