// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocument.h"

#include "pdfcore/backgroundeditor.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfimagecodec.h"
#include "pdfrender/pdfpagerenderer.h"
#include "support/pdffixtures.h"
#include "support/recordrules.h"
#include "support/renderercheck.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <memory>

using PdfFixtures::PageLayout;

namespace {

using Record = std::unique_ptr<BackgroundParams, void (*)(BackgroundParams *)>;

// The deleter is a plain function pointer, which the capture-free lambda converts to, so records
// from here all have the one type `Record` and can be passed and returned freely.
Record newRecord()
{
    // Records may hold a picture; ours are freed through the core like the plug-in does.
    return Record(new BackgroundParams, [](BackgroundParams *r) {
        // The picture is destroyed through its handle first and the handle cleared, so that
        // nothing run by the record's own destructor can meet a freed picture.
        BackgroundPicture::destroy(r->imageData);
        r->imageData = nullptr;
        delete r;
    });
}

// The limits let smoothed or slightly converted red pass but not a blend with paper: red at half
// opacity is about (255, 128, 128) and does not count.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70;
}

// The smallest rectangle holding every red pixel.
QRect redBounds(const QImage &image)
{
    // Starts as a null rectangle, which a union ignores, so the first red pixel sets it. A picture
    // without red returns the null rectangle, which `near` then compares like any other.
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isRed(image.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

// QRect::right() and bottom() name the last pixel inside, QRectF's the edge itself, hence the + 1:
// a QRect of left 153 and width 306 has right() 458, and its edge is 459. The slack allows for
// smoothed or rounded borders.
bool near(const QRect &a, const QRectF &b, double slack = 2.0)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.right() + 1 - b.right()) <= slack && std::abs(a.bottom() + 1 - b.bottom()) <= slack;
}

// Prints edges in the same sense as `near` compares them, so a failure message can be read
// directly against the expected rectangle.
QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

// QCOMPARE in a helper leaves the helper only; the calling test goes on, marked as failed. The
// source type is set after a successful attach, so a record never says picture without having one.
void attach(PdfDocument *doc, BackgroundParams *record, const QImage &picture)
{
    // The conversion gives the layout that attachPicture is handed, four bytes a pixel with plain
    // alpha, and the copy stays alive until the call has returned.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(doc->attachPicture(record, argb.width(), argb.height(), argb.constBits()), S_OK);
    record->sourceType = 1;
}

// The state of every page as qpdf holds it, resources resolved.
QStringList pageState(PdfDocument *doc)
{
    // Held for the whole walk, since the qpdf objects belong to the document. Contents are listed
    // by reference and resources by value: equal states mean that the pages point to the very same
    // content objects again, not just to equal ones.
    std::unique_lock lock(doc->mutex());
    QStringList out;
    for (QPDFObjectHandle page : doc->qpdf().getAllPages())
        out << QString::fromStdString(page.getKey("/Contents").unparse() + " | "
                                      + page.getKey("/Resources").unparseResolved());
    // One more entry after the pages, so a layer left behind in the catalog shows up as a
    // difference too.
    out << QString::fromStdString(doc->qpdf().getRoot().getKey("/OCProperties").unparseResolved());
    return out;
}

// Cancels once the core has reported `after` times.
class CancellingProgress : public PDFBackground::IProgress
{
public:
    explicit CancellingProgress(int after) : m_after(after) {}
    // Records the report first and asks for the stop afterwards, so `values` also holds the report
    // at which the request was made. The flag stays set for later reports.
    void setProgress(int value) override
    {
        values.append(value);
        if (values.size() >= m_after)
            cancelRequested = true;
    }
    QVector<int> values;

private:
    int m_after;
};

// A marked-content sequence that sets /GS0 and paints /Fm0 between q and Q. The two names must
// match the resources made by writeContentPages, and the closing line break keeps text appended to
// it on a line of its own.
const char kForeignArtifact[] = "/Artifact <</Subtype /Background /Type /Pagination>> BDC q /GS0 gs "
                                "1 0 0 1 0 0 cm /Fm0 Do Q EMC\n";

// A background form in the other tools' convention, red at full opacity, with its group
// declared in the catalog.
QPDFObjectHandle foreignForm(QPDF &pdf)
{
    // The form has the size of the pages writeContentPages makes, 612 x 792, and carries no
    // settings XML.
    return PdfFixtures::addForeignColorForm(pdf, 1, 0, 0, 612, 792, QByteArray());
}

// Pages built with qpdf whose content streams are given as they are (Flate-compressed
// in the file); `resources` is parsed, with /Fm0 and /GS0 of a foreign background
// added when `withForm`. `shared` makes all pages use one indirect resource dictionary.
// An entry of `contents` holding "\n--\n" becomes an array of two streams.
bool writeContentPages(const QString &path, const QVector<QByteArray> &contents, bool withForm, bool shared)
{
    // qpdf reports trouble by throwing. Caught here, it becomes a warning and a false return that
    // the test can check.
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle font =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        QPDFObjectHandle form = withForm ? foreignForm(pdf) : QPDFObjectHandle();
        QPDFObjectHandle state = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /ExtGState /CA 1 /ca 1 >>"));
        // Builds a new dictionary at each call, but font, form and graphics state are indirect
        // objects made once. Pages with separate resources therefore still refer to the same form.
        auto makeResources = [&] {
            QPDFObjectHandle r = QPDFObjectHandle::parse("<< /Font << >> >>");
            r.getKey("/Font").replaceKey("/F1", font);
            if (withForm) {
                r.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
                r.getKey("/XObject").replaceKey("/Fm0", form);
                r.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
                r.getKey("/ExtGState").replaceKey("/GS0", state);
            }
            return r;
        };
        // Made in either case; when the pages do not share it, nothing refers to it and the writer
        // leaves it out of the file.
        QPDFObjectHandle sharedResources = pdf.makeIndirectObject(makeResources());
        QPDFPageDocumentHelper helper(pdf);
        for (const QByteArray &content : contents) {
            QPDFObjectHandle page =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
            page.replaceKey("/Resources", shared ? sharedResources : makeResources());
            // The separator is four bytes long. The first part keeps its line break and the second
            // starts right behind the separator: "ab", separator, "cd" gives one stream with "ab"
            // and a line break and one with "cd".
            const int split = content.indexOf("\n--\n");
            if (split >= 0) {
                page.replaceKey("/Contents",
                                QPDFObjectHandle::newArray({pdf.newStream(content.left(split + 1).toStdString()),
                                                            pdf.newStream(content.mid(split + 4).toStdString())}));
            } else {
                page.replaceKey("/Contents", pdf.newStream(content.toStdString()));
            }
            // False appends the page, so pages come in the order of `contents` and a page index
            // equals the index of its content.
            helper.addPage(QPDFPageObjectHelper(page), false);
        }
        // The encoded name lives in a variable because the writer is handed a bare pointer to it.
        const QByteArray fileName = QFile::encodeName(path);
        QPDFWriter writer(pdf, fileName.constData());
        // A fixed file identifier in place of one made from the time, so the fixture comes out the
        // same in each run.
        writer.setStaticID(true);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        qWarning("fixture %s: %s", qPrintable(path), e.what());
        return false;
    }
}

// Text lines: page content that paints, long enough to be anything from a few bytes on.
QByteArray textLines(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "BT /F1 9 Tf 36 " + QByteArray::number(760 - (i % 80) * 9) + " Td (Line " + QByteArray::number(i)
               + " of the page's own text) Tj ET\n";
    return out;
}

// The mean difference per channel between two pictures of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    // Adds up the absolute differences of red, green, blue and alpha and divides by four times the
    // pixel count. Two pictures that differ by 4 in one channel everywhere give 1. Both must have
    // the same size, as the loops run over the first and read the second.
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                   + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

// The image XObject the (first) background form of page 0 paints.
QPDFObjectHandle backgroundImage(QPDF &pdf)
{
    QPDFObjectHandle xobjects = QPDFObjectHandle(pdf.getAllPages()[0]).getKey("/Resources").getKey("/XObject");
    // The form's name is not assumed. The first XObject of the page whose own resources hold a
    // stream /Im0 is taken; if there is none, the null handle returned fails the callers' isStream
    // check.
    for (auto &[name, x] : xobjects.ditems()) {
        (void)name;
        QPDFObjectHandle inner = x.getDict().getKey("/Resources").getKey("/XObject").getKey("/Im0");
        if (inner.isStream())
            return inner;
    }
    return QPDFObjectHandle();
}

// Points that must be red (well inside `red`) and white (in the margins around it) on a
// page of `page` points, as fractions of the page. Inside the rectangle only its centre
// when the background is turned by other than quarter turns and so fills it only partly.
QVector<RendererCheck::Sample> placementSamples(const QRectF &red, const QSizeF &page, bool fillsRect)
{
    const QColor redColor(255, 0, 0), white(255, 255, 255);
    // The samples are fractions of the page, so that one list fits renderers working at different
    // resolutions.
    auto at = [&](double x, double y) { return QPointF(x / page.width(), y / page.height()); };
    QVector<RendererCheck::Sample> out{{at(red.center().x(), red.center().y()), redColor, "centre"}};
    // Four more points at 15 % and 85 % of each side, clear of the edges. For a red area from x =
    // 153 to 459 they lie at x = 198.9 and 413.1. A background at an odd angle may leave these
    // spots white, so then only the centre is asked for.
    if (fillsRect) {
        for (double fx : {0.15, 0.85})
            for (double fy : {0.15, 0.85})
                out.append({at(red.left() + fx * red.width(), red.top() + fy * red.height()), redColor, "inside"});
    }
    // A white point is taken midway between the red area and the page edge, and only where the gap
    // is at least this wide. That keeps it 6 points or more from both, out of reach of smoothing.
    // A side where red touches the page edge gets no sample.
    const double margin = 12;
    if (red.left() >= margin)
        out.append({at(red.left() / 2, red.center().y()), white, "left of it"});
    if (page.width() - red.right() >= margin)
        out.append({at((red.right() + page.width()) / 2, red.center().y()), white, "right of it"});
    if (red.top() >= margin)
        out.append({at(red.center().x(), red.top() / 2), white, "above it"});
    if (page.height() - red.bottom() >= margin)
        out.append({at(red.center().x(), (red.bottom() + page.height()) / 2), white, "below it"});
    return out;
}

// Saves `doc` to `path`, checks it with qpdf and returns what the three renderers
// disagree with in `samples` on page 1 (empty when they all show them).
QString savedAndDrawn(PdfDocument *doc, const QString &path, const QVector<RendererCheck::Sample> &samples,
                      int tolerance = 28)
{
    // The steps run in order of dependence and the first that fails is returned with its name, so
    // a broken file is not reported as a drawing difference. `error` is used twice, first for the
    // save and then for what the check says.
    QString error;
    if (!doc->save(path, &error))
        return QStringLiteral("save failed: ") + error;
    if (!PdfFixtures::qpdfCheck(path, &error))
        return QStringLiteral("qpdf --check: ") + error;
    return RendererCheck::mismatches(path, 1, samples, RendererCheck::all(), 24, tolerance);
}

// Rewrites the file at `path` in place, letting `change` edit every optional-content
// membership dictionary and the catalog's optional-content properties.
bool rewriteOptionalContent(const QString &path, const std::function<void(QPDFObjectHandle)> &changeMembership,
                            const std::function<void(QPDFObjectHandle)> &changeProperties)
{
    try {
        QPDF pdf;
        const QByteArray name = QFile::encodeName(path);
        pdf.processFile(name.constData());
        for (QPDFObjectHandle object : pdf.getAllObjects()) {
            // Looks at dictionaries that are objects of their own; the type is checked to be a
            // name before its text is read.
            if (object.isDictionary() && object.getKey("/Type").isName() && object.getKey("/Type").getName() == "/OCMD")
                changeMembership(object);
        }
        changeProperties(pdf.getRoot().getKey("/OCProperties"));
        // qpdf reads objects from the source while it writes, so the output needs a file of its
        // own. The source is then removed first, because QFile::rename does not replace an
        // existing file.
        const QByteArray out = name + ".tmp";
        QPDFWriter writer(pdf, out.constData());
        writer.write();
        return QFile::remove(path) && QFile::rename(QString::fromLocal8Bit(out), path);
    } catch (const std::exception &e) {
        qWarning("rewriting %s: %s", qPrintable(path), e.what());
        return false;
    }
}

// How many objects of the file are optional-content memberships whose /OCGs is an array.
int membershipsWithArrays(const QString &path, int *total)
{
    // Returns the number with an array and sets `total` to the number of all memberships, so a
    // caller can tell "none is an array" from "there is none".
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int arrays = 0;
    *total = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (object.isDictionary() && object.getKey("/Type").isName() && object.getKey("/Type").getName() == "/OCMD") {
            ++*total;
            arrays += object.getKey("/OCGs").isArray() ? 1 : 0;
        }
    }
    return arrays;
}

double fieldOf(const BackgroundParams &r, const QString &field)
{
    const QMap<QString, double> fields{{"scale", r.scale},
                                       {"rotation", r.rotation},
                                       {"opacity", r.opacity},
                                       {"red", r.red},
                                       {"green", r.green},
                                       {"blue", r.blue},
                                       {"valign", r.verticalAlign},
                                       {"halign", r.horizontalAlign},
                                       {"voffset", r.verticalOffset},
                                       {"hoffset", r.horizontalOffset},
                                       {"unit", r.offsetUnit},
                                       {"pageStart", r.pageIndex1},
                                       {"even", r.evenPages},
                                       {"source", r.sourceType}};
    // An unknown field name gives NaN, which equals none of the expected values, so a misspelt
    // name in a data row fails instead of passing by chance.
    return fields.value(field, std::nan(""));
}

} // namespace

// Most tests write a fixture, change it through PdfDocument and judge the result from several
// sides: the settings read back, the qpdf objects, the content bytes, and the picture drawn by
// PdfPageRenderer or by the renderers behind RendererCheck.
class TestPdfBackground : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void placement_data();
    void placement();
    void rotationIsCounterClockwise();
    void opacityBlendsWithPaper();
    void survivesUnbalancedContent();
    void selectPages_data();
    void selectPages();
    void roundTrip_data();
    void roundTrip();
    void addThenDeleteRestoresContent();
    void sharedContentStaysShared();
    void foundSettingsAreInRange_data();
    void foundSettingsAreInRange();
    void foreignBackground_data();
    void foreignBackground();
    void updateReplacesEveryBackground();
    void earlierMembershipIsFoundUpdatedAndRemoved();
    void hiddenWhileItsGroupIsOff();
    void cancelLeavesDocumentUnchanged_data();
    void cancelLeavesDocumentUnchanged();
    void refusedWithoutModifyPermission();
    void previewFlowOnExtractedPage();
    void foreignBackgroundInSharedResources();
    void onlyTheStartOfContentIsABackground_data();
    void onlyTheStartOfContentIsABackground();
    void pictureEncoding_data();
    void pictureEncoding();
    void previewPictureIsScaledDown();
    void inheritedAttributesStayInForce();

private:
    ComPtr<PdfDocument> openFixture(const QString &name, const QVector<PageLayout> &pages);
    // Shared by all tests and data rows. Many of them use fixed file names and overwrite what an
    // earlier row left.
    QTemporaryDir m_dir;
};

// Null means that the fixture could not be written or not be opened; callers check the pointer
// before they go on.
ComPtr<PdfDocument> TestPdfBackground::openFixture(const QString &name, const QVector<PageLayout> &pages)
{
    const QString file = m_dir.filePath(name);
    if (!PdfFixtures::writePages(file, pages))
        return nullptr;
    return PdfDocument::open(file, QString(), nullptr, nullptr);
}

void TestPdfBackground::placement_data()
{
    QTest::addColumn<QRectF>("media");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<int>("pageRotate");
    // 0: colour; n > 0: a red picture of n x n/2 pixels; n < 0: the same of -n x -n/2
    // pixels whose right half is transparent.
    QTest::addColumn<int>("picture");
    // The sign chooses the meaning. Negative is a share of the size that fits the page: -0.5 on a
    // letter page gives 306 x 396. Positive is a factor on the picture's own size at one point per
    // pixel: 1 draws 200 x 100 pixels as 200 x 100 points.
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("rotation");
    // 0, 1 and 2 are left, centre and right; for the vertical column below they are top, centre
    // and bottom.
    QTest::addColumn<int>("halign");
    QTest::addColumn<int>("valign");
    // Positive moves to the right here and up in the next column, so a background that starts at
    // the top needs a negative vertical offset to stay on the page.
    QTest::addColumn<float>("hoffset");
    QTest::addColumn<float>("voffset");
    // As the rows show: 0 is point, 1 inch, 2 millimetre, 3 centimetre, 4 pica and 10 percent of
    // the page's width or height.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QRectF>("expected"); // red area in the rendered page, 72 dpi, top-left origin
    QTest::addColumn<QPoint>("white");    // a point that must stay white, or (-1, -1)

    const QRectF letter(0, 0, 612, 792);
    const QPoint none(-1, -1);
    // A half-size colour is 306 x 396 on a letter page.
    QTest::newRow("centre") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << 0.f << 3
                            << QRectF(153, 198, 306, 396) << none;
    QTest::newRow("left top") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3
                              << QRectF(0, 0, 306, 396) << none;
    // Flush right and bottom would be (306, 396). One inch, 72 points, to the left and up gives
    // (234, 324). The centimetre row below reaches the same place with 2.54.
    QTest::newRow("right bottom, 1 inch left, 1 inch up") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 2 << 2
                                                          << -1.f << 1.f << 1 << QRectF(234, 324, 306, 396) << none;
    QTest::newRow("right bottom, cm") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 2 << 2 << -2.54f << 2.54f << 3
                                      << QRectF(234, 324, 306, 396) << none;
    // 10 % of 612 is 61.2 to the right, and -10 % of 792 is 79.2 downwards: each direction takes
    // its percentage from its own side.
    QTest::newRow("percent of width and height") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 0 << 10.f
                                                 << -10.f << 10 << QRectF(61.2, 79.2, 306, 396) << none;
    // 25.4 mm are 72 points, which takes the centred left edge from 153 to 225.
    QTest::newRow("mm") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 25.4f << 0.f << 2
                        << QRectF(225, 198, 306, 396) << none;
    // Six picas are 72 points too, here downwards: the top goes from 198 to 270.
    QTest::newRow("pica") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << -6.f << 4
                          << QRectF(153, 270, 306, 396) << none;
    QTest::newRow("point, up") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << 72.f << 0
                               << QRectF(153, 126, 306, 396) << none;
    // Turned a quarter, the page's own shape fits 612 x 473.
    QTest::newRow("rotated 90") << letter << QRectF() << 0 << 0 << -1.f << 90 << 1 << 1 << 0.f << 0.f << 3
                                << QRectF(0, 159.5, 612, 473) << none;
    // Turned by 45 degrees, the square shrinks until its corners touch the middles of the page's
    // sides. The red bounds are then the whole page although its corners stay white, which is why
    // a white point near a corner is checked as well.
    QTest::newRow("rotated 45 on a square page") << QRectF(0, 0, 400, 400) << QRectF() << 0 << 0 << -1.f << 45 << 1 << 1
                                                 << 0.f << 0.f << 3 << QRectF(0, 0, 400, 400) << QPoint(30, 30);
    // Sizes and alignment refer to the page as it is shown. Turned by 90 it is 792 x 612, so half
    // of it is 396 x 306, at the top left of the turned page.
    QTest::newRow("page /Rotate 90, left top")
        << letter << QRectF() << 90 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3 << QRectF(0, 0, 396, 306) << none;
    QTest::newRow("page /Rotate 180, right top, up") << letter << QRectF() << 180 << 0 << -0.5f << 0 << 2 << 0 << 0.f
                                                     << -36.f << 0 << QRectF(306, 36, 306, 396) << none;
    // The visible area counts, not the MediaBox: half of 300 x 400 is 150 x 200, and its corner is
    // measured from the CropBox.
    QTest::newRow("CropBox, right bottom") << letter << QRectF(100, 100, 300, 400) << 0 << 0 << -0.5f << 0 << 2 << 2
                                           << 0.f << 0.f << 3 << QRectF(150, 200, 150, 200) << none;
    QTest::newRow("CropBox, page /Rotate 270, left top")
        << letter << QRectF(100, 100, 300, 400) << 270 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3
        << QRectF(0, 0, 200, 150) << none;
    // The page's coordinates start at (-306, -396), so a placement that took the origin for
    // granted would land a whole half page away.
    QTest::newRow("negative origin") << QRectF(-306, -396, 612, 792) << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 2
                                     << 0.f << 0.f << 3 << QRectF(0, 396, 306, 396) << none;
    // A 2:1 picture fits the width: 612 x 306.
    QTest::newRow("picture keeps its proportions")
        << letter << QRectF() << 0 << 200 << -1.f << 0 << 1 << 1 << 0.f << 0.f << 3 << QRectF(0, 243, 612, 306) << none;
    // Only the opaque left half is red. The white point is the middle of the clear half, which
    // must show paper and not a colour kept under zero alpha.
    QTest::newRow("picture with alpha, its right half clear")
        << letter << QRectF() << 0 << -200 << -1.f << 0 << 1 << 1 << 0.f << 0.f << 3 << QRectF(0, 243, 306, 306)
        << QPoint(459, 396);
    QTest::newRow("picture at its own size")
        << letter << QRectF() << 0 << 200 << 1.f << 0 << 0 << 0 << 0.f << 0.f << 3 << QRectF(0, 0, 200, 100) << none;
    // The page shows as 792 x 612 and the picture, turned a quarter, stands 1:2. It fits the
    // height: 306 x 612, centred at x = (792 - 306) / 2 = 243.
    QTest::newRow("picture rotated 90 on a turned page") << letter << QRectF() << 90 << 200 << -1.f << 90 << 1 << 1
                                                         << 0.f << 0.f << 3 << QRectF(243, 0, 306, 612) << none;
}

void TestPdfBackground::placement()
{
    QFETCH(QRectF, media);
    QFETCH(QRectF, crop);
    QFETCH(int, pageRotate);
    QFETCH(int, picture);
    QFETCH(float, scale);
    QFETCH(int, rotation);
    QFETCH(int, halign);
    QFETCH(int, valign);
    QFETCH(float, hoffset);
    QFETCH(float, voffset);
    QFETCH(int, unit);
    QFETCH(QRectF, expected);
    QFETCH(QPoint, white);

    PageLayout layout;
    layout.mediaBox = media;
    layout.cropBox = crop;
    layout.rotate = pageRotate;
    // A single space paints nothing, so any red found later comes from the background.
    layout.content = " ";
    ComPtr<PdfDocument> doc = openFixture("placement.pdf", {layout});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    if (picture) {
        const int side = std::abs(picture);
        QImage image(side, side / 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        if (picture < 0) {
            QPainter painter(&image);
            // With the default mode, painting a transparent colour would leave the red as it is;
            // Source replaces the pixels, alpha included.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(side / 2, 0, side - side / 2, side / 2, Qt::transparent);
        }
        attach(doc.get(), record.get(), image);
    }
    record->scale = scale;
    record->rotation = rotation;
    record->horizontalAlign = uint32_t(halign);
    record->verticalAlign = uint32_t(valign);
    record->horizontalOffset = hoffset;
    record->verticalOffset = voffset;
    record->offsetUnit = uint32_t(unit);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    // At 72 dpi one pixel is one point, so the expected rectangle can be compared with pixels
    // directly and image.size() serves below as the page's size in points.
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    QVERIFY(!image.isNull());
    const QRect red = redBounds(image);
    QVERIFY2(near(red, expected), qPrintable(describe(red)));
    if (white.x() >= 0)
        QVERIFY(!isRed(image.pixel(white)));

    // Every reader puts it in the same place.
    QVector<RendererCheck::Sample> samples = placementSamples(expected, image.size(), rotation % 90 == 0);
    // Rows without a white point carry (-1, -1), told by the negative x.
    if (white.x() >= 0)
        samples.append({QPointF(double(white.x()) / image.width(), double(white.y()) / image.height()), Qt::white,
                        "must stay white"});
    const QString disagreed = savedAndDrawn(doc.get(), m_dir.filePath("placement-out.pdf"), samples);
    QVERIFY2(disagreed.isEmpty(), qPrintable(disagreed));
}

void TestPdfBackground::rotationIsCounterClockwise()
{
    PageLayout layout;
    // A square page, so that the square picture fills it both before and after the quarter turn.
    layout.mediaBox = QRectF(0, 0, 400, 400);
    layout.content = " ";
    ComPtr<PdfDocument> doc = openFixture("ccw.pdf", {layout});
    QVERIFY(doc);
    // Left half red, right half blue.
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The painter is a temporary and ends with this statement, so the image is finished before it
    // is attached.
    QPainter(&picture).fillRect(0, 0, 50, 100, Qt::red);
    Record record = newRecord();
    attach(doc.get(), record.get(), picture);
    record->rotation = 90;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    // Turned left, what was on the left is now at the bottom.
    QVERIFY(isRed(image.pixel(200, 300)));
    QCOMPARE(qBlue(image.pixel(200, 100)), 255);
    QCOMPARE(qRed(image.pixel(200, 100)), 0);
}

void TestPdfBackground::opacityBlendsWithPaper()
{
    ComPtr<PdfDocument> doc = openFixture("opacity.pdf", {PageLayout()});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 0, 255);
    record->opacity = 0.5f;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    // 36 dpi makes the letter page 306 x 396 pixels, and (150, 150) lies near its centre.
    const QImage image = PdfPageRenderer(doc.get()).render(0, 36);
    const QRgb c = image.pixel(150, 150);
    // Half blue over white: red and green come to about 255 × 0.5 = 128, while blue is 255 in both
    // layers and must not change.
    QVERIFY2(std::abs(qRed(c) - 128) <= 3 && qBlue(c) == 255, qPrintable(QString::number(c, 16)));
    // The page's own content is painted over the background.
    QCOMPARE(qGray(image.pixel(20, image.height() - 20)), 0);
    // The black spot is the pixel looked at above, 20 from the left and from the bottom at 36 dpi,
    // as fractions of 306 x 396. The tolerance is far below the default, since here the exact
    // strength of the blend is what matters.
    const QString disagreed = savedAndDrawn(doc.get(), m_dir.filePath("opacity-out.pdf"),
                                            {{QPointF(0.5, 0.5), QColor(128, 128, 255), "half blue"},
                                             {QPointF(20.0 / 306, 1 - 20.0 / 396), QColor(0, 0, 0), "page content"}},
                                            8);
    QVERIFY2(disagreed.isEmpty(), qPrintable(disagreed));
}

void TestPdfBackground::survivesUnbalancedContent()
{
    // The page's content leaves its graphics state changes open.
    PageLayout layout;
    // Two q without a Q, with a blue fill colour and a doubling matrix in between. The 50 x 50
    // square is thus drawn 100 x 100 points large at the bottom left corner.
    layout.content = "q 0 0 1 rg q 2 0 0 2 0 0 cm 0 0 50 50 re f";
    ComPtr<PdfDocument> doc = openFixture("unbalanced.pdf", {layout});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    record->scale = -0.5f;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    QVERIFY(near(redBounds(image), QRectF(153, 198, 306, 396)));
    // The page's blue square is drawn at its own place and size, unaffected.
    QCOMPARE(image.pixel(50, 792 - 50), qRgb(0, 0, 255));
    // x = 110 lies just outside the 100 points of the square; blue here would mean that the page's
    // content had been scaled by something added around it.
    QVERIFY(image.pixel(110, 792 - 50) != qRgb(0, 0, 255));
    const QString out = m_dir.filePath("unbalanced-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
}

// The expected values are page indexes from 0, so odd page numbers give the even indexes: pages 1,
// 3 and 5 are 0, 2 and 4.
void TestPdfBackground::selectPages_data()
{
    QTest::addColumn<std::vector<int32_t>>("list");
    QTest::addColumn<int>("even");
    QTest::addColumn<int>("odd");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<int>>("expected");

    QTest::newRow("all") << std::vector<int32_t>{} << 1 << 1 << 4 << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("odd page numbers") << std::vector<int32_t>{} << 0 << 1 << 5 << std::vector<int>{0, 2, 4};
    QTest::newRow("even page numbers") << std::vector<int32_t>{} << 1 << 0 << 5 << std::vector<int>{1, 3};
    QTest::newRow("even of one page") << std::vector<int32_t>{} << 1 << 0 << 1 << std::vector<int>{};
    // A list that is not empty overrides the even and odd flags. It comes back sorted, with the
    // second 3 dropped and with 9 and -1 removed, as a document of 5 pages has indexes 0 to 4.
    QTest::newRow("list beats flags") << std::vector<int32_t>{3, 0, 3, 9, -1} << 1 << 0 << 5 << std::vector<int>{0, 3};
}

void TestPdfBackground::selectPages()
{
    QFETCH(std::vector<int32_t>, list);
    QFETCH(int, even);
    QFETCH(int, odd);
    QFETCH(int, count);
    QFETCH(std::vector<int>, expected);
    BackgroundParams record;
    record.evenPages = uint32_t(even);
    record.oddPages = uint32_t(odd);
    QCOMPARE(BackgroundEditor::selectPages(record, list, count), expected);
}

void TestPdfBackground::roundTrip_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("colour, custom pages") << false << 3 << "1,3";
    QTest::newRow("colour, percent") << false << 10 << "";
    QTest::newRow("picture with transparency") << true << 2 << "2-3";
}

// Writes a record with unusual values, opens the saved file anew and compares the fields for
// equality, so a value that lost precision on its way through the file is noticed.
void TestPdfBackground::roundTrip()
{
    QFETCH(bool, picture);
    QFETCH(int, unit);
    QFETCH(QString, pageText);

    const QString file = m_dir.filePath("roundtrip.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 3));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    // Small and uneven on purpose of the check: with 7 x 5 pixels, swapped sides or rows cut at
    // the wrong length cannot pass the exact comparison at the end.
    QImage image(7, 5, QImage::Format_ARGB32);
    if (picture) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 30, y * 40, 200, x == 3 ? 77 : 255));
        attach(doc.get(), record.get(), image);
        record->auxText = KWideString(QStringLiteral("C:/photos/a long picture name.png"));
    }
    BackgroundConversion::setColor(*record, 51, 102, 204);
    // Negative scale, negative rotation and alignments other than centre: a field that was not
    // written and came back with a common default would stand out.
    record->scale = -0.53f;
    record->rotation = -37;
    record->opacity = 0.42f;
    record->verticalAlign = 0;
    record->horizontalAlign = 2;
    record->verticalOffset = -12;
    record->horizontalOffset = 7;
    record->offsetUnit = uint32_t(unit);
    std::vector<int32_t> pages;
    if (!pageText.isEmpty()) {
        record->pageRangeText = KWideString(pageText);
        // The text is what the user typed, counted from 1; the list beside it holds the indexes
        // from 0, so "1,3" goes with {0, 2} and "2-3" with {1, 2}. Without text the list stays
        // empty and the record's flags choose the pages.
        pages = pageText == "1,3" ? std::vector<int32_t>{0, 2} : std::vector<int32_t>{1, 2};
    }
    QCOMPARE(doc->addBackground(record.get(), pages, nullptr), S_OK);
    const QString out = m_dir.filePath("roundtrip-out.pdf");
    QString error;
    QVERIFY2(doc->save(out, &error), qPrintable(error));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));

    // A second document from the saved file, so nothing kept in memory by the first can answer for
    // the file.
    ComPtr<PdfDocument> again = PdfDocument::open(out, QString(), nullptr, nullptr);
    QVERIFY(again);
    Record found = newRecord();
    QVERIFY(again->hasBackground(found.get(), nullptr));
    QCOMPARE(found->sourceType, record->sourceType);
    QCOMPARE(found->auxText.toQString(), record->auxText.toQString());
    QCOMPARE(found->scale, record->scale);
    QCOMPARE(found->rotation, record->rotation);
    QCOMPARE(found->opacity, record->opacity);
    QCOMPARE(found->red, record->red);
    QCOMPARE(found->green, record->green);
    QCOMPARE(found->blue, record->blue);
    QCOMPARE(found->verticalAlign, record->verticalAlign);
    QCOMPARE(found->horizontalAlign, record->horizontalAlign);
    QCOMPARE(found->verticalOffset, record->verticalOffset);
    QCOMPARE(found->horizontalOffset, record->horizontalOffset);
    QCOMPARE(found->offsetUnit, record->offsetUnit);
    QCOMPARE(found->auxWord1, record->auxWord1);
    QCOMPARE(found->auxWord2, record->auxWord2);
    QCOMPARE(found->auxFlag1, record->auxFlag1);
    QCOMPARE(found->auxFlag2, record->auxFlag2);
    QCOMPARE(found->pageIndex1, record->pageIndex1);
    QCOMPARE(found->pageIndex2, record->pageIndex2);
    QCOMPARE(found->evenPages, record->evenPages);
    QCOMPARE(found->oddPages, record->oddPages);
    QCOMPARE(found->pageRangeText.toQString(), pageText);
    if (picture) {
        // imageData is a handle and not the pixels; it has to be turned into a picture before its
        // image can be read. A colour background must leave it null.
        BackgroundPicture *p = BackgroundPicture::fromHandle(found->imageData);
        QVERIFY(p);
        QCOMPARE(p->image(), image);
    } else {
        QVERIFY(!found->imageData);
    }
}

void TestPdfBackground::addThenDeleteRestoresContent()
{
    const QString file = m_dir.filePath("adddelete.pdf");
    QVERIFY(PdfFixtures::writeSharedContent(file, 4));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString plain = m_dir.filePath("adddelete-plain.pdf");
    // Saved by the same core before anything is added. The size comparisons below use this copy,
    // since the fixture comes from another writer and may differ in size for that reason alone.
    QVERIFY(doc->save(plain, nullptr));
    const QStringList before = pageState(doc.get());

    Record record = newRecord();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 200, 0, 120));
    attach(doc.get(), record.get(), picture);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    QVERIFY(pageState(doc.get()) != before);
    const QString added = m_dir.filePath("adddelete-added.pdf");
    QVERIFY(doc->save(added, nullptr));

    std::vector<int32_t> pages;
    // `pages` is passed twice, as the wanted pages and as the place for the result. Empty on the
    // way in means the whole document; afterwards it lists the indexes a background was taken
    // from.
    QVERIFY(doc->deleteBackground(record.get(), pages, pages, nullptr));
    QCOMPARE(pages, (std::vector<int32_t>{0, 1, 2, 3}));
    // Not merely equal content: the pages must refer to their former content objects, and
    // resources and layers must be as they were.
    QCOMPARE(pageState(doc.get()), before);
    const QString removed = m_dir.filePath("adddelete-removed.pdf");
    QVERIFY(doc->save(removed, nullptr));
    for (const QString &f : {added, removed}) {
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(f, &check), qPrintable(check));
    }
    QCOMPARE(PdfFixtures::pageContents(removed), PdfFixtures::pageContents(file));
    // Nothing of the background is left in the file.
    QVERIFY(QFileInfo(added).size() > QFileInfo(plain).size() + 1000);
    // One percent is left for small differences in the written file. The added copy is at least
    // 1000 bytes larger, so a picture or form that stayed behind would go past this limit.
    QVERIFY(QFileInfo(removed).size() <= QFileInfo(plain).size() * 1.01);
    // A second delete finds nothing and changes nothing.
    QVERIFY(!doc->deleteBackground(record.get(), pages, pages, nullptr));
    QVERIFY(pages.empty());
}

// All pages of the fixture use one content stream. Adding must put one shared stream in front of
// it and not copy either for each page.
void TestPdfBackground::sharedContentStaysShared()
{
    // Enough pages for a per-page copy to be plain in the file size.
    const int count = 40;
    const QString file = m_dir.filePath("shared.pdf");
    QVERIFY(PdfFixtures::writeSharedContent(file, count));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString plain = m_dir.filePath("shared-plain.pdf");
    QVERIFY(doc->save(plain, nullptr));
    Record record = newRecord();
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    {
        std::unique_lock lock(doc->mutex());
        // Object numbers collected in sets: forty pages that refer to one object leave one entry.
        std::set<QPDFObjGen> backgrounds, originals;
        for (QPDFObjectHandle page : doc->qpdf().getAllPages()) {
            QPDFObjectHandle contents = page.getKey("/Contents");
            QVERIFY(contents.isArray());
            // The order matters: the background comes first so that it is painted below, and the
            // page's own stream follows unchanged.
            QCOMPARE(contents.getArrayNItems(), 2);
            backgrounds.insert(contents.getArrayItem(0).getObjGen());
            originals.insert(contents.getArrayItem(1).getObjGen());
        }
        QCOMPARE(backgrounds.size(), size_t(1));
        QCOMPARE(originals.size(), size_t(1));
    }
    const QString out = m_dir.filePath("shared-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    // A few hundred bytes for the shared objects, and little for each page.
    const qint64 growth = QFileInfo(out).size() - QFileInfo(plain).size();
    // 1500 bytes for the shared objects and 100 for each page allow 5500 bytes of growth in all.
    QVERIFY2(growth < 1500 + 100 * count, qPrintable(QString::number(growth)));
}

void TestPdfBackground::foundSettingsAreInRange_data()
{
    // Settings XML of another tool (xml) or a value in our own page-piece entry (key and
    // value), and the field it must come back as.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    // Wraps a single element into the root that the other tool writes, so each row changes one
    // setting and leaves the others out.
    auto settings = [](const QByteArray &elements) {
        return "<BackgroundSettings version=\"8.0\">" + elements + "</BackgroundSettings>";
    };
    // 10 to the power of 59 fits a double but not a float, so a conversion made before the range
    // check would overflow.
    const QByteArray sixtyDigits = "1" + QByteArray(59, '0');
    const QByteArray none;
    QTest::newRow("xml: opacity of sixty digits")
        << settings("<Opacity value=\"" + sixtyDigits + "\"/>") << none << none << "opacity" << 1.0;
    QTest::newRow("xml: opacity above 1") << settings("<Opacity value=\"2.5\"/>") << none << none << "opacity" << 1.0;
    QTest::newRow("xml: opacity below 0") << settings("<Opacity value=\"-0.5\"/>") << none << none << "opacity" << 0.0;
    // A value that is not a number cannot be clamped to a nearer limit and comes back as 1.
    QTest::newRow("xml: channel NaN") << settings("<Color r=\"nan\" g=\"0\" b=\"0\"/>") << none << none << "red" << 1.0;
    QTest::newRow("xml: channel above 1")
        << settings("<Color r=\"0\" g=\"7\" b=\"0\"/>") << none << none << "green" << 1.0;
    // Infinity and the sixty digits of the next row are taken as no usable scale and give -1, a
    // full fit. A finite scale that is merely too large, as the -40 below, is cut to -10, which is
    // 1000 %.
    QTest::newRow("xml: scale infinite") << settings("<Scale value=\"-inf\"/>") << none << none << "scale" << -1.0;
    QTest::newRow("xml: scale of sixty digits")
        << settings("<Scale value=\"-" + sixtyDigits + "\"/>") << none << none << "scale" << -1.0;
    // Zero would leave nothing to draw and has no sign to choose the meaning by, so it reads as a
    // full fit as well.
    QTest::newRow("xml: scale zero") << settings("<Scale value=\"0\"/>") << none << none << "scale" << -1.0;
    QTest::newRow("xml: scale beyond 1000 %") << settings("<Scale value=\"-40\"/>") << none << none << "scale" << -10.0;
    // Too large for an integer, it becomes 0, while 450 in the next row is brought into one turn:
    // 450 - 360 = 90.
    QTest::newRow("xml: rotation beyond an integer")
        << settings("<Rotation value=\"1e12\"/>") << none << none << "rotation" << 0.0;
    QTest::newRow("xml: rotation past a turn")
        << settings("<Rotation value=\"450\"/>") << none << none << "rotation" << 90.0;
    // This format stores percentages as fractions, so the value is multiplied by 100: 1e37 fits a
    // float, 1e39 no longer does. The result must be the limit 1000 and not infinity.
    QTest::newRow("xml: percent offset overflowing")
        << settings("<Alignment vertalign=\"1\" horizalign=\"1\" vertvalue=\"1e37\" horizvalue=\"0\" unit=\"10\"/>")
        << none << none << "voffset" << 1000.0;
    // Unknown units, negative ones included, fall back on 3, centimetres.
    QTest::newRow("xml: unknown unit") << settings("<Alignment unit=\"7\"/>") << none << none << "unit" << 3.0;
    QTest::newRow("xml: negative unit") << settings("<Alignment unit=\"-1\"/>") << none << none << "unit" << 3.0;
    QTest::newRow("xml: unknown alignment")
        << settings("<Alignment horizalign=\"7\"/>") << none << none << "halign" << 1.0;
    // -1 is the lowest start that is accepted, so -5 comes back as -1.
    QTest::newRow("xml: page range start below -1")
        << settings("<PageRange start=\"-5\" end=\"-1\" even=\"5\" odd=\"1\"/>") << none << none << "pageStart" << -1.0;
    // A flag is 0 or 1 in the record; any other number that is set, such as 5, reads as 1.
    QTest::newRow("xml: page flag 5") << settings("<PageRange start=\"-1\" end=\"-1\" even=\"5\" odd=\"1\"/>") << none
                                      << none << "even" << 1.0;
    // The ".5" makes the value a PDF real; without it the sixty digits would be an integer and
    // take another way through the reading code.
    QTest::newRow("entry: opacity of sixty digits") << none << QByteArray("/Opacity") << sixtyDigits + ".5"
                                                    << "opacity" << 1.0;
    QTest::newRow("entry: channels out of range")
        << none << QByteArray("/Color") << QByteArray("[1 2 -3]") << "green" << 1.0;
    QTest::newRow("entry: scale of sixty digits") << none << QByteArray("/Scale") << "-" + sixtyDigits + ".5"
                                                  << "scale" << -1.0;
    // The number fits 64 bits but not 32. Cut down to its low bits it would be some arbitrary
    // angle; it has to read as 0.
    QTest::newRow("entry: rotation beyond 32 bits")
        << none << QByteArray("/Rotation") << QByteArray("99999999999") << "rotation" << 0.0;
    QTest::newRow("entry: offset beyond 1000")
        << none << QByteArray("/VerticalOffset") << QByteArray("5000") << "voffset" << 1000.0;
    QTest::newRow("entry: unknown unit") << none << QByteArray("/Unit") << QByteArray("99") << "unit" << 3.0;
    // 4294967295 is the largest unsigned 32-bit value and -1 when taken as signed. Neither is an
    // alignment, so the centre is used.
    QTest::newRow("entry: alignment of 32 bits")
        << none << QByteArray("/HorizontalAlign") << QByteArray("4294967295") << "halign" << 1.0;
    QTest::newRow("entry: unknown source") << none << QByteArray("/SourceType") << QByteArray("7") << "source" << 0.0;
}

// Rows with XML go through a background of the other tool; rows with a key and a value add one of
// our own and then spoil that one entry.
void TestPdfBackground::foundSettingsAreInRange()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, field);
    QFETCH(double, expected);

    ComPtr<PdfDocument> doc;
    if (!xml.isEmpty()) {
        const QString file = m_dir.filePath("foundsettings.pdf");
        QVERIFY(PdfFixtures::writeForeignColorBackground(file, 1, 1, 0, 0, 1, xml));
        doc = PdfDocument::open(file, QString(), nullptr, nullptr);
        QVERIFY(doc);
    } else {
        doc = openFixture("foundsettings.pdf", {PageLayout()});
        QVERIFY(doc);
        Record record = newRecord();
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        std::unique_lock lock(doc->mutex());
        QPDFObjectHandle xobjects =
            QPDFObjectHandle(doc->qpdf().getAllPages()[0]).getKey("/Resources").getKey("/XObject");
        // The settings of our own background hang on the form, in its page-piece dictionary. qpdf
        // handles refer to the object itself, so replacing a key here changes the open document
        // and no saving is needed.
        QPDFObjectHandle entry =
            xobjects.getKey("/PdfBgFm0").getDict().getKey("/PieceInfo").getKey("/PdfBackground").getKey("/Private");
        QVERIFY(entry.isDictionary());
        entry.replaceKey(key.toStdString(), QPDFObjectHandle::parse(value.toStdString()));
    }
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    // The whole record has to obey the rules, not just the field that was spoilt: an empty string
    // says that no field breaks them.
    QCOMPARE(RecordRules::brokenField(*found), QString());
    QCOMPARE(fieldOf(*found, field), expected);
}

// The values expected in the record, not those seen on the page: without XML the opacity reads as
// 1 although the form is drawn at 0.5.
void TestPdfBackground::foreignBackground_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<float>("opacity");
    QTest::addColumn<float>("hoffset");
    QTest::addColumn<uint32_t>("unit");

    // An offset of -0.02 in unit 10 is a fraction of the page and comes back as -2 percent.
    QTest::newRow("with settings") << QByteArray(
        "<BackgroundSettings version=\"8.0\"><Scale value=\"-1.0\"/><Rotation value=\"0\"/>"
        "<Opacity value=\"0.5\"/><Location ontop=\"0\"/><Color r=\"1.0\" g=\"0.0\" b=\"0.0\"/>"
        "<Alignment vertalign=\"1\" horizalign=\"1\" vertvalue=\"0.0\" horizvalue=\"-0.02\" unit=\"10\" "
        "textalign=\"0\"/>"
        "<Appearance onprint=\"1\" onscreen=\"1\"/><PageRange start=\"-1\" end=\"-1\" even=\"1\" odd=\"1\"/>"
        "</BackgroundSettings>") << 0.5f
                                   << -2.0f << 10u;
    QTest::newRow("without settings") << QByteArray() << 1.0f << 0.0f << 3u;
}

void TestPdfBackground::foreignBackground()
{
    QFETCH(QByteArray, xml);
    QFETCH(float, opacity);
    QFETCH(float, hoffset);
    QFETCH(uint32_t, unit);

    const QString file = m_dir.filePath("foreign.pdf");
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 3, 1, 0, 0, 0.5, xml));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    // Half-opaque red over white paper.
    const QRgb pink = PdfPageRenderer(doc.get()).render(1, 36).pixel(150, 150);
    // Looks at the fixture before anything is changed: white at half strength under red gives 128
    // for green and blue. It also proves that the white seen after the deletion is a change.
    QVERIFY(qRed(pink) == 255 && std::abs(qGreen(pink) - 128) <= 2 && std::abs(qBlue(pink) - 128) <= 2);
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    QCOMPARE(found->sourceType, 0u);
    QCOMPARE(found->opacity, opacity);
    QCOMPARE(found->horizontalOffset, hoffset);
    QCOMPARE(found->offsetUnit, unit);
    // Without settings there is no recorded colour to compare, so the channels are checked for the
    // XML row only.
    if (!xml.isEmpty()) {
        QCOMPARE(found->red, 1.0f);
        QCOMPARE(found->green, 0.0f);
        QCOMPARE(found->blue, 0.0f);
    }

    std::vector<int32_t> pages;
    QVERIFY(doc->deleteBackground(found.get(), pages, pages, nullptr));
    QCOMPARE(pages.size(), size_t(3));
    // The lambda saves the document and returns the path, so the contents are read from the
    // written file and not from memory.
    for (const QByteArray &content : PdfFixtures::pageContents([&] {
             const QString out = m_dir.filePath("foreign-removed.pdf");
             doc->save(out, nullptr);
             return out;
         }())) {
        QVERIFY2(!content.contains("Artifact") && content.contains("Hello fixtures"), content.constData());
    }
    {
        std::unique_lock lock(doc->mutex());
        QPDFObjectHandle resources = QPDFObjectHandle(doc->qpdf().getAllPages()[0]).getKey("/Resources");
        // Either outcome is right: the sub-dictionary is gone together with its last entry, or it
        // remains without the background's name.
        QVERIFY(!resources.getKey("/XObject").isDictionary() || !resources.getKey("/XObject").hasKey("/Fm0"));
        QVERIFY(!resources.getKey("/ExtGState").isDictionary() || !resources.getKey("/ExtGState").hasKey("/GS0"));
        // The background's group was the only one, so the catalog entry must disappear with it.
        QVERIFY(!doc->qpdf().getRoot().hasKey("/OCProperties"));
    }
    const QImage image = PdfPageRenderer(doc.get()).render(1, 36);
    QCOMPARE(image.pixel(150, 150), qRgb(255, 255, 255));
    QVERIFY(!doc->hasBackground(found.get(), nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(m_dir.filePath("foreign-removed.pdf"), &check), qPrintable(check));
}

void TestPdfBackground::earlierMembershipIsFoundUpdatedAndRemoved()
{
    // What the core wrote before: the group on its own (not in an array) under /AllOn,
    // which MuPDF reads as hidden.
    const QString file = m_dir.filePath("earlier.pdf");
    {
        ComPtr<PdfDocument> doc = openFixture("earlier-plain.pdf", {PageLayout()});
        QVERIFY(doc);
        Record record = newRecord();
        BackgroundConversion::setColor(*record, 255, 0, 0);
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        QVERIFY(doc->save(file, nullptr));
    }
    // Takes the file the core writes today and turns its membership back into the earlier form:
    // the array is replaced by its single group and the policy by /AllOn.
    QVERIFY(rewriteOptionalContent(
        file,
        [](QPDFObjectHandle membership) {
            membership.replaceKey("/OCGs", membership.getKey("/OCGs").getArrayItem(0));
            membership.replaceKey("/P", QPDFObjectHandle::newName("/AllOn"));
        },
        [](QPDFObjectHandle) {}));
    const QVector<RendererCheck::Sample> red{{QPointF(0.5, 0.5), QColor(255, 0, 0), "centre"}};
    // Tests the fixture itself: if MuPDF drew this file in red, the rewriting would not have
    // produced the case the rest is about.
    QVERIFY(!RendererCheck::mismatches(file, 1, red, {RendererCheck::Renderer::MuPdf}).isEmpty());

    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    QCOMPARE(found->red, 1.0f);
    QCOMPARE(found->green, 0.0f);
    BackgroundConversion::setColor(*found, 0, 0, 255);
    // The update replaces the old form with a newly written one, so the membership gets its array
    // back and the new colour shows in every renderer.
    QCOMPARE(doc->updateBackground(found.get(), {}, nullptr), S_OK);
    const QString updated = m_dir.filePath("earlier-updated.pdf");
    const QString disagreed = savedAndDrawn(doc.get(), updated, {{QPointF(0.5, 0.5), QColor(0, 0, 255), "centre"}});
    QVERIFY2(disagreed.isEmpty(), qPrintable(disagreed));
    int memberships = 0;
    QCOMPARE(membershipsWithArrays(updated, &memberships), 1);
    // One membership in total: the earlier one was replaced and not left beside the new one.
    QCOMPARE(memberships, 1);

    // The file itself still has the earlier form, since the update was saved under another name;
    // the deletion starts from there.
    ComPtr<PdfDocument> again = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(again);
    std::vector<int32_t> pages;
    QVERIFY(again->deleteBackground(nullptr, pages, pages, nullptr));
    const QString removed = m_dir.filePath("earlier-removed.pdf");
    const QString white = savedAndDrawn(again.get(), removed, {{QPointF(0.5, 0.5), QColor(255, 255, 255), "centre"}});
    QVERIFY2(white.isEmpty(), qPrintable(white));
    QCOMPARE(membershipsWithArrays(removed, &memberships), 0);
    QCOMPARE(memberships, 0);
    QCOMPARE(PdfFixtures::pageContents(removed), PdfFixtures::pageContents(m_dir.filePath("earlier-plain.pdf")));
}

void TestPdfBackground::hiddenWhileItsGroupIsOff()
{
    ComPtr<PdfDocument> doc = openFixture("groupoff.pdf", {PageLayout()});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QString file = m_dir.filePath("groupoff-out.pdf");
    // First shown as visible, so that the white found after the switch is known to come from the
    // switch.
    const QString shown = savedAndDrawn(doc.get(), file, {{QPointF(0.5, 0.5), QColor(255, 0, 0), "centre"}});
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // The group's view state turned off, as a reader's layer panel does: in the default
    // configuration (poppler's rule) and in the group's view usage (MuPDF's).
    QVERIFY(rewriteOptionalContent(
        file, [](QPDFObjectHandle) {},
        [](QPDFObjectHandle properties) {
            QPDFObjectHandle config = properties.getKey("/D");
            // /OFF takes over the list of /ON before /ON is emptied; the other way round the group
            // would be in neither.
            config.replaceKey("/OFF", config.getKey("/ON"));
            config.replaceKey("/ON", QPDFObjectHandle::newArray());
            QPDFObjectHandle group = properties.getKey("/OCGs").getArrayItem(0);
            // The group is an object of its own, so the change made through this array entry
            // reaches each place that refers to it.
            group.getKey("/Usage").getKey("/View").replaceKey("/ViewState", QPDFObjectHandle::newName("/OFF"));
        }));
    // Ghostscript draws a page as printed, where the group stays on.
    const QString hidden =
        RendererCheck::mismatches(file, 1, {{QPointF(0.5, 0.5), QColor(255, 255, 255), "centre"}},
                                  {RendererCheck::Renderer::Poppler, RendererCheck::Renderer::MuPdf});
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
}

// An update removes the background from all pages but adds the new one to the chosen pages only.
// Page 2 loses its green and, not being chosen, becomes plain paper.
void TestPdfBackground::updateReplacesEveryBackground()
{
    const QString file = m_dir.filePath("update.pdf");
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 3, 0, 1, 0, 1, QByteArray()));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 0, 255);
    record->evenPages = 0; // odd page numbers: pages 1 and 3
    QCOMPARE(doc->updateBackground(record.get(), {}, nullptr), S_OK);
    // One renderer for all three pages, made after the update.
    PdfPageRenderer renderer(doc.get());
    QCOMPARE(renderer.render(0, 36).pixel(150, 150), qRgb(0, 0, 255));
    QCOMPARE(renderer.render(1, 36).pixel(150, 150), qRgb(255, 255, 255));
    QCOMPARE(renderer.render(2, 36).pixel(150, 150), qRgb(0, 0, 255));
    const QVector<QByteArray> contents = PdfFixtures::pageContents([&] {
        const QString out = m_dir.filePath("update-out.pdf");
        doc->save(out, nullptr);
        return out;
    }());
    QCOMPARE(contents.size(), 3);
    // One sequence and not two: the foreign one was cut out before ours was put in.
    QCOMPARE(contents[0].count("/Artifact"), 1);
    QCOMPARE(contents[1].count("/Artifact"), 0);
}

void TestPdfBackground::cancelLeavesDocumentUnchanged_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "add";
    QTest::newRow("update") << "update";
    QTest::newRow("delete") << "delete";
}

// The progress object asks for a stop in the middle of the work, when some pages may already be
// changed. The document must then look as if nothing had been started.
void TestPdfBackground::cancelLeavesDocumentUnchanged()
{
    QFETCH(QString, operation);
    const QString file = m_dir.filePath("cancel.pdf");
    // Six pages, so the third report comes with work still to do, and each page has a background
    // for the update and the deletion to act on.
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 6, 0, 1, 0, 1, QByteArray()));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QStringList before = pageState(doc.get());
    Record record = newRecord();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    attach(doc.get(), record.get(), picture);

    // update reports the removal first: cancel during its adding half.
    CancellingProgress progress(operation == "update" ? 9 : 3);
    if (operation == "add") {
        // Adding and updating report the stop as E_ABORT. Deleting has only its bool, so a stop
        // gives false and an empty page list.
        QCOMPARE(doc->addBackground(record.get(), {}, &progress), E_ABORT);
    } else if (operation == "update") {
        QCOMPARE(doc->updateBackground(record.get(), {}, &progress), E_ABORT);
    } else {
        std::vector<int32_t> pages;
        QVERIFY(!doc->deleteBackground(record.get(), pages, pages, &progress));
        QVERIFY(pages.empty());
    }
    // The work must really end early: twelve is twice the number of pages, a count that an update
    // stopped at its ninth report may not reach.
    QVERIFY(progress.values.size() < 12);
    QCOMPARE(pageState(doc.get()), before);
    // After the stop there is nothing to save; the save below still has to work and to write the
    // original contents.
    QVERIFY(!doc->isModified());
    const QString out = m_dir.filePath("cancel-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    QCOMPARE(PdfFixtures::pageContents(out), PdfFixtures::pageContents(file));
}

void TestPdfBackground::refusedWithoutModifyPermission()
{
    const QString plain = m_dir.filePath("locked-plain.pdf");
    const QString locked = m_dir.filePath("locked.pdf");
    QVERIFY(PdfFixtures::writeSimple(plain, 2));
    // Opened below with the user password, not the owner's, so the restriction given by the last
    // argument is in force.
    QVERIFY(PdfFixtures::writeEncrypted(plain, locked, "user", "owner", false));
    ComPtr<PdfDocument> doc = PdfDocument::open(locked, "user", nullptr, nullptr);
    QVERIFY(doc);
    const QStringList before = pageState(doc.get());
    Record record = newRecord();
    // Adding and updating say why they refuse; deleting can only answer false. The page state and
    // the modified flag are compared afterwards, so the refusal has to come before any change.
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), E_ACCESSDENIED);
    QCOMPARE(doc->updateBackground(record.get(), {}, nullptr), E_ACCESSDENIED);
    std::vector<int32_t> pages;
    QVERIFY(!doc->deleteBackground(record.get(), pages, pages, nullptr));
    QCOMPARE(pageState(doc.get()), before);
    QVERIFY(!doc->isModified());
}

void TestPdfBackground::previewFlowOnExtractedPage()
{
    // What the settings dialog does: extract the current page, open it in memory,
    // remove the background it carries, add the new one and render.
    const QString file = m_dir.filePath("previewsource.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 3));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 255, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    const QString page = m_dir.filePath("BackGroundPreviewInit1.pdf");
    QCOMPARE(doc->extractPages({2}, page, 0), S_OK);
    ComPtr<PdfDocument> preview = PdfDocument::openInMemory(page, QString(), nullptr, nullptr);
    QVERIFY(preview);
    // Kept across the deletion and the adding below on purpose of the check: it must show the new
    // background, so nothing drawn earlier may be reused for the changed page.
    PdfPageRenderer renderer(preview.get());
    QCOMPARE(renderer.render(0, 36).pixel(150, 150), qRgb(0, 255, 0));

    Record next = newRecord();
    BackgroundConversion::setColor(*next, 255, 0, 0);
    std::vector<int32_t> none;
    // The old background goes before the new one is added, as the extracted page still carries the
    // green one. The empty list stands for all pages, here a single one.
    QVERIFY(preview->deleteBackgroundPreview(next.get(), none, none, nullptr));
    QCOMPARE(preview->addBackgroundPreview(next.get(), none, nullptr), S_OK);
    QVERIFY(isRed(renderer.render(0, 36).pixel(150, 150)));
    // The user's document is untouched by the preview.
    QCOMPARE(PdfPageRenderer(doc.get()).render(1, 36).pixel(150, 150), qRgb(0, 255, 0));
}

void TestPdfBackground::foreignBackgroundInSharedResources()
{
    // Four pages share one resource dictionary; three carry the background (one of them
    // in the first stream of an array), the last only shares the resources.
    const QByteArray text = textLines(3);
    const QString file = m_dir.filePath("sharedforeign.pdf");
    // The second page becomes an array of two streams, the first with nothing but the background
    // and the second with the text. The last two arguments give the pages the foreign form and one
    // common resource dictionary.
    QVERIFY(writeContentPages(
        file, {kForeignArtifact + text, kForeignArtifact + QByteArray("\n--\n") + text, kForeignArtifact + text, text},
        true, true));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    QCOMPARE(PdfPageRenderer(doc.get()).render(2, 36).pixel(150, 150), qRgb(255, 0, 0));
    // The last page has the form in its resources but does not paint it. It stays white and must
    // not be counted as a page with a background.
    QCOMPARE(PdfPageRenderer(doc.get()).render(3, 36).pixel(150, 150), qRgb(255, 255, 255));

    std::vector<int32_t> pages;
    QVERIFY(doc->deleteBackground(found.get(), pages, pages, nullptr));
    // The page that merely shares the resources is not in the list.
    QCOMPARE(QVector<int32_t>(pages.begin(), pages.end()), (QVector<int32_t>{0, 1, 2}));
    const QString out = m_dir.filePath("sharedforeign-removed.pdf");
    QVERIFY(doc->save(out, nullptr));
    const QVector<QByteArray> contents = PdfFixtures::pageContents(out);
    QCOMPARE(contents.size(), 4);
    for (const QByteArray &content : contents) {
        QVERIFY2(!content.contains("Artifact"), content.constData());
        // Trimmed, because cutting the sequence out may leave white space at either end; the text
        // between has to be the same.
        QCOMPARE(content.trimmed(), text.trimmed());
    }
    {
        std::unique_lock lock(doc->mutex());
        QPDFObjectHandle resources = QPDFObjectHandle(doc->qpdf().getAllPages()[3]).getKey("/Resources");
        // Asked on the page that had no background: the dictionary is common to the four pages,
        // and once none of them paints the form its name must be gone from there too.
        QVERIFY(!resources.getKey("/XObject").isDictionary() || !resources.getKey("/XObject").hasKey("/Fm0"));
        QVERIFY(!doc->qpdf().getRoot().hasKey("/OCProperties"));
    }
    for (int page = 0; page < 4; ++page)
        QCOMPARE(PdfPageRenderer(doc.get()).render(page, 36).pixel(150, 150), qRgb(255, 255, 255));
    QVERIFY(!doc->hasBackground(found.get(), nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
}

void TestPdfBackground::onlyTheStartOfContentIsABackground_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("withForm");
    QTest::addColumn<bool>("background");

    // Far longer than what is read of a stream's start.
    const QByteArray lines = textLines(4000);
    // The 4000 lines come to about 250,000 bytes, and here the background is at the very start.
    QTest::newRow("artifact opening a long stream") << kForeignArtifact + lines << true << true;
    // Once the start shows a background, the whole stream is worked through: the second sequence
    // far inside has to be removed as well.
    QTest::newRow("artifact opening a long stream, more far in")
        << kForeignArtifact + lines + kForeignArtifact + lines << true << true;
    // The same sequence with page text before it is part of the page and not a background, so it
    // is neither found nor removed.
    QTest::newRow("artifact deep in a long stream") << lines + kForeignArtifact + lines << true << false;
    QTest::newRow("long stream without an artifact") << lines << true << false;
    // Every background paints a form: without one the page's content is not read.
    QTest::newRow("artifact on a page without forms") << kForeignArtifact + lines << false << false;
}

void TestPdfBackground::onlyTheStartOfContentIsABackground()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, withForm);
    QFETCH(bool, background);

    const QString file = m_dir.filePath("longcontent.pdf");
    // A second page with plain text shows that a page without a background is left alone when the
    // first one is changed. The pages do not share their resources.
    QVERIFY(writeContentPages(file, {content, textLines(2)}, withForm, false));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QStringList before = pageState(doc.get());
    Record found = newRecord();
    QCOMPARE(doc->hasBackground(found.get(), nullptr), background);
    std::vector<int32_t> pages;
    QCOMPARE(doc->deleteBackground(found.get(), pages, pages, nullptr), background);
    // Where no background is recognised, the deletion must not touch anything: no page reported,
    // the same objects, no modified flag.
    if (!background) {
        QVERIFY(pages.empty());
        QCOMPARE(pageState(doc.get()), before);
        QVERIFY(!doc->isModified());
        return;
    }
    QCOMPARE(pages, std::vector<int32_t>{0});
    // The whole rest of the stream is kept, every sequence in it cut out.
    const QString out = m_dir.filePath("longcontent-removed.pdf");
    QVERIFY(doc->save(out, nullptr));
    const QVector<QByteArray> contents = PdfFixtures::pageContents(out);
    QCOMPARE(contents.size(), 2);
    QByteArray expected = content;
    // Builds the expected content by cutting every copy of the sequence from the input, the one at
    // the start and the one further in.
    expected.replace(kForeignArtifact, "");
    QCOMPARE(contents[0].trimmed(), expected.trimmed());
    QCOMPARE(contents[1].trimmed(), textLines(2).trimmed());
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
}

void TestPdfBackground::pictureEncoding_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("mask");

    // A fixed seed, so the noise and with it the picture are the same in each run.
    QRandomGenerator random(7);
    QImage photo(160, 100, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            // Noise from -8 to 8 on smooth gradients gives many different colours, as a photograph
            // has; qBound keeps the sums within 0 and 255.
            const int n = int(random.bounded(17)) - 8;
            photo.setPixel(x, y,
                           qRgb(qBound(0, x + n, 255), qBound(0, 40 + y + n, 255), qBound(0, 200 - x / 2 + n, 255)));
        }
    QImage logo(160, 100, QImage::Format_ARGB32);
    logo.fill(qRgb(255, 255, 255));
    {
        // The block ends the painter before the picture is copied into a data row.
        QPainter p(&logo);
        p.fillRect(20, 20, 60, 40, QColor(200, 30, 30));
        p.fillRect(90, 30, 50, 50, QColor(20, 60, 180));
    }
    QImage translucent = photo;
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            const QRgb c = translucent.pixel(x, y);
            // Alpha falls by 2 with each row, from 255 at the top to 57 in row 99. It does not
            // reach 0, so each pixel keeps a visible colour that can be compared.
            translucent.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), 255 - y * 2));
        }
    // Pictures given as pixels are stored without loss, the photograph like the one with few
    // colours, and a mask is written only for the one with transparency.
    QTest::newRow("opaque photograph") << photo << QByteArray("/FlateDecode") << true << false;
    QTest::newRow("few colours") << logo << QByteArray("/FlateDecode") << true << false;
    QTest::newRow("photograph with transparency") << translucent << QByteArray("/FlateDecode") << true << true;
}

void TestPdfBackground::pictureEncoding()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, filter);
    QFETCH(bool, exact);
    QFETCH(bool, mask);

    const QString file = m_dir.filePath("encoding.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 2));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    attach(doc.get(), record.get(), picture);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QString out = m_dir.filePath("encoding-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));

    ComPtr<PdfDocument> again = PdfDocument::open(out, QString(), nullptr, nullptr);
    QVERIFY(again);
    {
        std::unique_lock lock(again->mutex());
        QPDFObjectHandle image = backgroundImage(again->qpdf());
        QVERIFY(image.isStream());
        // Compared as written text, so the filter has to be this one name and not an array of
        // filters.
        QCOMPARE(QByteArray::fromStdString(image.getDict().getKey("/Filter").unparse()), filter);
        QCOMPARE(image.getDict().getKey("/SMask").isStream(), mask);
    }
    // The picture is read back from the file and put together again from colours and mask, to be
    // compared pixel by pixel with what was attached.
    Record found = newRecord();
    QVERIFY(again->hasBackground(found.get(), nullptr));
    BackgroundPicture *p = BackgroundPicture::fromHandle(found->imageData);
    QVERIFY(p);
    QCOMPARE(p->image().size(), picture.size());
    if (exact) {
        QCOMPARE(p->image(), picture.convertToFormat(QImage::Format_ARGB32));
    } else {
        const double difference = meanDifference(p->image(), picture);
        QVERIFY2(difference > 0 && difference < 4, qPrintable(QString::number(difference)));
    }
    // Painted as it was given: fitted to the page's width (3.825 points a pixel) and
    // centred, a point of the picture shows its colour over white paper.
    const double perPixel = 612.0 / 160;
    // The picture is 382.5 points high, so the top is at (792 - 382.5) / 2 = 204.75. Pixel (50,
    // 40) is looked up at its middle, hence 50.5 and 40.5, which gives page pixel (193, 359).
    const double top = (792 - 100 * perPixel) / 2;
    const QRgb shown =
        PdfPageRenderer(again.get()).render(0, 72).pixel(int(50.5 * perPixel), int(top + 40.5 * perPixel));
    const QRgb given = picture.pixel(50, 40);
    const double a = qAlpha(given) / 255.0;
    // The same blend as on paper, rounded: in row 40 alpha is 175, so a channel of 100 becomes
    // 68.6 + 80 and shows as 149. The limit of 12 below leaves room for smoothing between noisy
    // neighbours.
    auto over = [&](int c) { return int(c * a + 255 * (1 - a) + 0.5); };
    const QString where = QStringLiteral("shown %1 for %2").arg(shown, 0, 16).arg(given, 0, 16);
    QVERIFY2(std::abs(qRed(shown) - over(qRed(given))) <= 12, qPrintable(where));
    QVERIFY2(std::abs(qGreen(shown) - over(qGreen(given))) <= 12, qPrintable(where));
    QVERIFY2(std::abs(qBlue(shown) - over(qBlue(given))) <= 12, qPrintable(where));
}

void TestPdfBackground::previewPictureIsScaledDown()
{
    // A picture far larger than any preview shows, placed at one point per pixel.
    QImage picture(1600, 900, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    const QString file = m_dir.filePath("previewscale.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 1));
    QStringList placements;
    // 0 sets no limit and embeds the picture as it is; 400 is the limit for the longer side.
    for (int limit : {0, 400}) {
        ComPtr<PdfDocument> doc = PdfDocument::openInMemory(file, QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record record = newRecord();
        attach(doc.get(), record.get(), picture);
        record->scale = 0.25f; // a quarter of its own size: 400 x 225 points
        {
            std::unique_lock lock(doc->mutex());
            // The editor works on the qpdf objects directly and not through the document, so the
            // test itself takes the lock and later tells the document about the change.
            BackgroundEditor editor(doc->qpdf(), nullptr);
            editor.setPictureSideLimit(limit);
            QCOMPARE(int(editor.add(*record, {0})), int(BackgroundEditor::Outcome::Done));
            QPDFObjectHandle image = backgroundImage(doc->qpdf());
            QVERIFY(image.isStream());
            QCOMPARE(image.getDict().getKey("/Width").getIntValue(), limit ? 400 : 1600);
            // The proportions are kept: 900 × 400 / 1600 = 225.
            QCOMPARE(image.getDict().getKey("/Height").getIntValue(), limit ? 225 : 900);
            QPDFObjectHandle contents = QPDFObjectHandle(doc->qpdf().getAllPages()[0]).getKey("/Contents");
            // The first entry of the contents is the background's own stream, which holds the
            // matrix that places the form. It is kept as text to compare the two runs.
            std::shared_ptr<Buffer> data = contents.getArrayItem(0).getStreamData();
            placements << QString::fromLatin1(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
        }
        // Needed because the document had no part in the change; done after the lock is released
        // and before the page is drawn.
        doc->markChanged();
        const QRect red = redBounds(PdfPageRenderer(doc.get()).render(0, 72));
        // 400 x 225 points in the middle of a letter page: (612 - 400) / 2 = 106 and (792 - 225) /
        // 2 = 283.5, with or without the limit.
        QVERIFY2(near(red, QRectF(106, 283.5, 400, 225)), qPrintable(describe(red)));
    }
    // Placed alike whatever the embedded resolution.
    QCOMPARE(placements[1], placements[0]);
}

void TestPdfBackground::inheritedAttributesStayInForce()
{
    // The page has neither resources nor boxes of its own: a /Pages node hands them down.
    const QString file = m_dir.filePath("inherited.pdf");
    {
        QPDF pdf;
        pdf.emptyPDF();
        // The inner node is hung between the root and the page by hand, so /Parent, /Kids and
        // /Count have to be set on both levels for the tree to hold together.
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Pages /Count 1 /MediaBox [0 0 300 200] "
            "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"));
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
        page.replaceKey("/Contents", pdf.newStream("BT /F1 60 Tf 20 70 Td (Text) Tj ET"));
        page.replaceKey("/Parent", node);
        node.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
        node.replaceKey("/Parent", root);
        root.replaceKey("/Kids", QPDFObjectHandle::newArray({node}));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        const QByteArray name = QFile::encodeName(file);
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    // Counts clearly dark pixels, as a measure of whether text was drawn at all.
    auto dark = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 60;
        return n;
    };
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QImage before = PdfPageRenderer(doc.get()).render(0, 72);
    // The page's size comes from the node above it: 300 x 200 points at 72 dpi.
    QCOMPARE(before.size(), QSize(300, 200));
    const int text = dark(before);
    // Shows that the inherited font works before anything is added; without this the comparison
    // after the add could pass on an empty page.
    QVERIFY(text > 500);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    // The loops below look at pixels that were nearly black before, so at the inside of the
    // letters. Their smoothed edges, which now mix with red in place of white, are left out.
    const QImage after = PdfPageRenderer(doc.get()).render(0, 72);
    QCOMPARE(after.size(), QSize(300, 200));
    // The text is still drawn in its inherited font, over the background.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (qGray(before.pixel(x, y)) < 30)
                QVERIFY2(qRed(after.pixel(x, y)) < 60 && qGreen(after.pixel(x, y)) < 60,
                         qPrintable(QStringLiteral("text missing at %1,%2").arg(x).arg(y)));
    // Two points 5 pixels from opposite corners: the background covers the inherited page area and
    // not a box of some other size.
    QVERIFY(isRed(after.pixel(5, 5)) && isRed(after.pixel(294, 194)));
}

QTEST_MAIN(TestPdfBackground)
#include "tst_pdfbackground.moc"
