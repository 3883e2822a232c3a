// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips over many random records: a seeded generator draws valid records as the
// dialog and the command line make them (every source, rotation, opacity, scale, unit,
// alignment, offset and page selection, custom page texts included). For each: add, and
// find gives the same record within the stored precision and the background on exactly
// the chosen pages; remove gives back page content identical to the original. For a
// sample, the three renderers agree at sampled points.
//
// The seed is printed; PDFBG_PROPERTY_SEED=<seed> replays a run, PDFBG_PROPERTY_CASES=<n>
// draws more (or fewer) cases.
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "support/letterheadfixture.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"
#include "support/renderercheck.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "record/pagerangetext.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Buffer.hh>

#include <cmath>

using PdfFixtures::PageLayout;

namespace {

constexpr int kPageCount = 5;
#ifdef __SANITIZE_ADDRESS__
// The sanitizer build takes full stacks on every allocation: a tenth of the speed.
constexpr int kDefaultCases = 100;
#else
constexpr int kDefaultCases = 300;
#endif
constexpr int kRendererCases = 4; // drawn by three programs each: the slow part
const uint32_t kUnits[] = {0, 1, 2, 3, 4, 10};

// One drawn case: the record as the dialog fills it, its source, and the pages it selects.
struct Case
{
    BackgroundParams record;
    int source = 0;    // 0 colour, 1 picture, 2 PDF page
    QSize pictureSize; // of a picture source
    int pdfPage = 1;   // of a PDF page source
    uint32_t pdfMapping = 0;
    QVector<int> pages;            // 0-based pages that take the background
    std::vector<int32_t> pageList; // handed to the core for a custom list
    QString description;
};

QString customText(QRandomGenerator &random, QVector<int> *pages)
{
    QStringList items;
    const int count = 1 + random.bounded(4);
    for (int i = 0; i < count; ++i) {
        const int a = 1 + random.bounded(kPageCount);
        if (random.bounded(2)) {
            items << QString::number(a);
        } else {
            const int b = 1 + random.bounded(kPageCount);
            const char *dash = random.bounded(4) == 0 ? "\u2014" : "-";
            items << QString::number(a) + QString::fromUtf8(dash) + QString::number(b);
        }
    }
    const QString text = items.join(random.bounded(5) == 0 ? QStringLiteral("\uff0c") : QStringLiteral(","));
    PageIndexList list;
    if (!PageRangeText::isValid(text, kPageCount, &list))
        return QString();
    pages->clear();
    for (int32_t page : list) {
        if (!pages->contains(page))
            pages->append(page);
    }
    std::sort(pages->begin(), pages->end());
    return text;
}

void drawPages(QRandomGenerator &random, Case *c)
{
    const auto kind = ApplyRangeKind(random.bounded(4));
    QVector<int> all;
    for (int i = 0; i < kPageCount; ++i)
        all << i;
    if (kind == ApplyCustomPages) {
        const QString text = customText(random, &c->pages);
        BackgroundConversion::setPageSelection(c->record, kind, kPageCount, text);
        for (int page : PageRangeText::pages(text, kPageCount))
            c->pageList.push_back(page);
        c->description += QStringLiteral(" pages \"%1\"").arg(text);
        return;
    }
    BackgroundConversion::setPageSelection(c->record, kind, kPageCount);
    for (int page : all) {
        const bool odd = page % 2 == 0; // page 1 is index 0
        if (kind == ApplyAllPages || (kind == ApplyOddPages && odd) || (kind == ApplyEvenPages && !odd))
            c->pages << page;
    }
    c->description += QStringLiteral(" pages kind %1").arg(int(kind));
}

// Fills a fresh case (records do not copy).
void drawCase(QRandomGenerator &random, bool pdfSources, Case &c)
{
    BackgroundParams &r = c.record;
    c.source = random.bounded(pdfSources ? 3 : 2);
    BackgroundConversion::setColor(r, random.bounded(256), random.bounded(256), random.bounded(256));
    const int rotationItem = random.bounded(4);
    r.rotation = BackgroundConversion::rotationFromControls(rotationItem, random.bounded(721) - 360);
    r.opacity = BackgroundConversion::opacityFromPercent(random.bounded(101));
    r.scale = BackgroundConversion::scaleFromControls(true, 1 + random.bounded(1000));
    r.verticalAlign = BackgroundConversion::alignFromItem(random.bounded(3));
    r.horizontalAlign = BackgroundConversion::alignFromItem(random.bounded(3));
    r.offsetUnit = kUnits[random.bounded(6)];
    // Mostly offsets that keep the background on the page, sometimes the far ends.
    const int reach = random.bounded(8) == 0 ? 1001 : 21;
    r.verticalOffset = BackgroundConversion::offsetFromValue(random.bounded(2 * reach - 1) - (reach - 1));
    r.horizontalOffset = BackgroundConversion::offsetFromValue(random.bounded(2 * reach - 1) - (reach - 1));
    c.pictureSize = QSize(1 + random.bounded(24), 1 + random.bounded(24));
    c.pdfPage = 1 + random.bounded(2);
    c.pdfMapping = uint32_t(random.bounded(3));
    c.description = QStringLiteral("source %1, rotation %2, opacity %3, scale %4, align %5/%6, offsets %7/%8 unit %9")
                        .arg(c.source)
                        .arg(r.rotation)
                        .arg(r.opacity)
                        .arg(r.scale)
                        .arg(r.verticalAlign)
                        .arg(r.horizontalAlign)
                        .arg(r.verticalOffset)
                        .arg(r.horizontalOffset)
                        .arg(r.offsetUnit);
    drawPages(random, &c);
}

// The decoded content of every page, from the document's current state.
QVector<QByteArray> pageContents(PdfDocument *doc)
{
    QVector<QByteArray> out;
    const QByteArray bytes = doc->renderSnapshot();
    QPDF pdf;
    pdf.processMemoryFile("snapshot", bytes.constData(), size_t(bytes.size()));
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("contents");
        page.pipeContents(&buffer);
        std::unique_ptr<Buffer> data(buffer.getBuffer());
        out << QByteArray(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
    }
    return out;
}

bool startsWithBackground(const QByteArray &content)
{
    return content.trimmed().startsWith("/Artifact <</Subtype /Background");
}

// Equal to the precision the file keeps: reals are written with a few decimals.
bool same(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= 1e-4 + 1e-5 * std::fabs(double(a));
}

QString differences(const BackgroundParams &a, const BackgroundParams &b)
{
    QStringList out;
    auto check = [&](bool equal, const char *field, const QString &x, const QString &y) {
        if (!equal)
            out << QStringLiteral("%1 %2 -> %3").arg(QLatin1String(field), x, y);
    };
    auto real = [&](float x, float y, const char *field) {
        check(same(x, y), field, QString::number(x), QString::number(y));
    };
    auto whole = [&](qint64 x, qint64 y, const char *field) {
        check(x == y, field, QString::number(x), QString::number(y));
    };
    whole(a.sourceType, b.sourceType, "sourceType");
    real(a.scale, b.scale, "scale");
    whole(a.rotation, b.rotation, "rotation");
    real(a.opacity, b.opacity, "opacity");
    if (a.sourceType == 0) {
        real(a.red, b.red, "red");
        real(a.green, b.green, "green");
        real(a.blue, b.blue, "blue");
    }
    whole(a.verticalAlign, b.verticalAlign, "verticalAlign");
    whole(a.horizontalAlign, b.horizontalAlign, "horizontalAlign");
    real(a.verticalOffset, b.verticalOffset, "verticalOffset");
    real(a.horizontalOffset, b.horizontalOffset, "horizontalOffset");
    whole(a.offsetUnit, b.offsetUnit, "offsetUnit");
    whole(a.evenPages, b.evenPages, "evenPages");
    whole(a.oddPages, b.oddPages, "oddPages");
    whole(a.pageIndex1, b.pageIndex1, "pageIndex1");
    whole(a.pageIndex2, b.pageIndex2, "pageIndex2");
    check(a.pageRangeText.toQString() == b.pageRangeText.toQString(), "pageRangeText", a.pageRangeText.toQString(),
          b.pageRangeText.toQString());
    return out.join(QStringLiteral("; "));
}

// Whether `image` shows `colour` at `at` or a pixel away: renderers round the edges of a
// background each their own way, and a sample may fall on one.
bool showsNearby(const QImage &image, QPointF at, const QColor &colour)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPointF moved(at.x() + dx * 1.5 / image.width(), at.y() + dy * 1.5 / image.height());
            if (RendererCheck::near(RendererCheck::colorAt(image, moved), colour, 48))
                return true;
        }
    }
    return false;
}

// Whether `image` shows `colour` everywhere within three pixels of `at`.
bool uniformAround(const QImage &image, QPointF at, const QColor &colour)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPointF moved(at.x() + dx / double(image.width()), at.y() + dy / double(image.height()));
            if (!RendererCheck::near(RendererCheck::colorAt(image, moved), colour, 24))
                return false;
        }
    }
    return true;
}

quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("PDFBG_PROPERTY_SEED").toUInt(&ok);
    return ok ? given : QRandomGenerator::global()->generate();
}

} // namespace

class TestRoundTripProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addFindRemove();

private:
    bool attachSource(PdfDocument *doc, Case &c, QString *why);
    QString renderersDisagree(PdfDocument *doc, const Case &c, int index);
    QString pdfSourceDifference(PdfDocument *doc, const BackgroundParams &found, const Case &c) const;

    QTemporaryDir m_dir;
    QString m_document;
    QString m_letterhead;
    quint32 m_seed = 0;
    int m_cases = kDefaultCases;
    bool m_pdfSources = false;
};

void TestRoundTripProperty::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_seed = seedFromEnvironment();
    bool ok = false;
    const int cases = qEnvironmentVariable("PDFBG_PROPERTY_CASES").toInt(&ok);
    if (ok && cases > 0)
        m_cases = cases;
    qInfo("round-trip property: seed %u, %d cases (PDFBG_PROPERTY_SEED=%u replays them)", m_seed, m_cases, m_seed);

    // Pages of every kind the placement meets: portrait, landscape, turned, cropped.
    m_document = m_dir.filePath(QStringLiteral("pages.pdf"));
    QVector<PageLayout> pages(kPageCount);
    pages[1].rotate = 90;
    pages[2].cropBox = QRectF(50, 80, 400, 500);
    pages[3].mediaBox = QRectF(0, 0, 842, 595);
    pages[3].rotate = 270;
    pages[4].mediaBox = QRectF(0, 0, 200, 300);
    pages[4].rotate = 180;
    QVERIFY(PdfFixtures::writePages(m_document, pages));
    m_letterhead = m_dir.filePath(QStringLiteral("letterhead.pdf"));
    QVERIFY(LetterheadFixture::write(m_letterhead, 2));

    // The PDF page source joins once the document takes one.
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(m_document, QString(), nullptr, nullptr);
    QVERIFY(doc);
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) == S_OK && sources) {
        BackgroundParams probe;
        m_pdfSources = sources->attachPdfPage(&probe, m_letterhead, 1, 0, nullptr) == S_OK;
        doc->releasePicture(&probe);
        sources->Release();
    }
}

bool TestRoundTripProperty::attachSource(PdfDocument *doc, Case &c, QString *why)
{
    BackgroundParams &r = c.record;
    r.sourceType = uint32_t(c.source);
    if (c.source == 0)
        return true;
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK) {
        *why = QStringLiteral("the document takes no sources");
        return false;
    }
    ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
    HRESULT status = S_OK;
    if (c.source == 1) {
        // Half of the pictures as a PNG file's bytes, half as pixels.
        const QImage picture = PictureFixtures::halves(c.pictureSize).convertToFormat(QImage::Format_ARGB32);
        status = (c.pictureSize.width() % 2)
                     ? sources->attachPictureFile(&r, PictureFixtures::encoded(picture, "PNG"), nullptr, nullptr)
                     : doc->attachPicture(&r, picture.width(), picture.height(), picture.constBits());
    } else {
        status = sources->attachPdfPage(&r, m_letterhead, c.pdfPage, c.pdfMapping, why);
    }
    if (status != S_OK)
        *why = QStringLiteral("attaching the source gave 0x%1 %2").arg(uint32_t(status), 0, 16).arg(*why);
    return status == S_OK;
}

void TestRoundTripProperty::addFindRemove()
{
    QRandomGenerator random(m_seed);
    int rendered = 0;
    for (int index = 0; index < m_cases; ++index) {
        Case c;
        drawCase(random, m_pdfSources, c);
        const QString where = QStringLiteral("seed %1 case %2: %3").arg(m_seed).arg(index).arg(c.description);
        ComPtr<PdfDocument> doc = PdfDocument::openInMemory(m_document, QString(), nullptr, nullptr);
        QVERIFY(doc);
        const QVector<QByteArray> original = pageContents(doc.get());
        QString why;
        QVERIFY2(attachSource(doc.get(), c, &why), qPrintable(where + ": " + why));

        QVERIFY2(doc->addBackground(&c.record, c.pageList, nullptr) == S_OK, qPrintable(where));
        BackgroundParams found;
        QVERIFY2(doc->hasBackground(&found, nullptr), qPrintable(where + ": not found"));
        const QString changed = differences(c.record, found);
        QVERIFY2(changed.isEmpty(), qPrintable(where + ": " + changed));
        if (c.source == 1) {
            const BackgroundPicture *picture = BackgroundPicture::fromHandle(found.imageData);
            QVERIFY2(picture && picture->size() == c.pictureSize, qPrintable(where + ": picture size"));
        } else if (c.source == 2) {
            const QString source = pdfSourceDifference(doc.get(), found, c);
            QVERIFY2(source.isEmpty(), qPrintable(where + ": " + source));
        }
        const QVector<QByteArray> with = pageContents(doc.get());
        QVector<int> shown;
        for (int page = 0; page < with.size(); ++page) {
            if (startsWithBackground(with[page]))
                shown << page;
        }
        QVERIFY2(shown == c.pages, qPrintable(where + ": on pages " + QString::number(shown.size())));
        doc->releasePicture(&found);

        // Spread over the run, and visible enough to tell a reader that leaves it out.
        // Backgrounds within the page's size: one many times larger shows a few of its
        // pixels enlarged, where each reader smooths them its own way.
        if (rendered < kRendererCases && index >= rendered * m_cases / kRendererCases && c.record.opacity > 0.3f
            && c.record.scale >= -1.0f) {
            const QString disagree = renderersDisagree(doc.get(), c, index);
            QVERIFY2(disagree.isEmpty(), qPrintable(where + ": " + disagree));
            ++rendered;
        }

        std::vector<int32_t> out;
        QVERIFY2(doc->deleteBackground(nullptr, {}, out, nullptr), qPrintable(where + ": not removed"));
        QVERIFY2(pageContents(doc.get()) == original, qPrintable(where + ": content changed by add and remove"));
        doc->releasePicture(&c.record);
    }
    qInfo(
        "round-trip property: %d cases passed (sources: colour, picture%s), %d drawn by the three renderers (seed %u)",
        m_cases, m_pdfSources ? ", PDF page" : "", rendered, m_seed);
}

// The found PDF page source names the file, page and mapping that were attached.
QString TestRoundTripProperty::pdfSourceDifference(PdfDocument *doc, const BackgroundParams &found, const Case &c) const
{
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK)
        return QStringLiteral("no sources");
    ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
    QString path;
    int32_t page = 0;
    uint32_t mapping = 0;
    int32_t count = 0;
    if (sources->pdfPageOf(&found, &path, &page, &mapping, &count) != S_OK)
        return QStringLiteral("the found record holds no PDF page");
    const bool chosenPage = c.pdfMapping != 0 || page == c.pdfPage;
    if (QFileInfo(path) != QFileInfo(m_letterhead) || !chosenPage || mapping != c.pdfMapping || count != 2)
        return QStringLiteral("found %1 page %2 mapping %3 of %4").arg(path).arg(page).arg(mapping).arg(count);
    return QString();
}

// Every renderer draws the first page that has the background; on a grid of points all
// three show the same colour.
QString TestRoundTripProperty::renderersDisagree(PdfDocument *doc, const Case &c, int index)
{
    if (c.pages.isEmpty())
        return QString();
    const QString path = m_dir.filePath(QStringLiteral("case-%1.pdf").arg(index));
    QString error;
    if (!doc->save(path, &error))
        return error;
    const int page = c.pages.first() + 1;
    QVector<QImage> images;
    for (RendererCheck::Renderer renderer : RendererCheck::all()) {
        const QImage image = RendererCheck::render(renderer, path, page, 24, &error);
        if (image.isNull())
            return RendererCheck::name(renderer) + QStringLiteral(": ") + error;
        images << image;
    }
    QStringList out;
    for (int gy = 1; gy < 8; ++gy) {
        for (int gx = 1; gx < 8; ++gx) {
            const QPointF at(gx / 8.0, gy / 8.0);
            const QColor first = RendererCheck::colorAt(images[0], at);
            if (!uniformAround(images[0], at, first))
                continue; // an edge of the background, a picture's or a glyph's: antialiased differently
            for (int i = 1; i < images.size(); ++i) {
                if (!showsNearby(images[i], at, first))
                    out << QStringLiteral("(%1,%2) %3 %4 vs %5 %6")
                               .arg(at.x())
                               .arg(at.y())
                               .arg(RendererCheck::name(RendererCheck::all()[0]), first.name(),
                                    RendererCheck::name(RendererCheck::all()[i]),
                                    RendererCheck::colorAt(images[i], at).name());
            }
        }
    }
    return out.join(QStringLiteral("; "));
}

QTEST_MAIN(TestRoundTripProperty)
#include "tst_roundtripproperty.moc"
