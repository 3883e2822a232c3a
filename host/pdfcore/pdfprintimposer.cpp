// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfprintimposer.h"

#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/devicepipeline.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Thrown from qpdf's progress report when the user stops the job while it writes.
struct Stopped : std::runtime_error
{
    // Derives from std::runtime_error, so write() has to catch it ahead of std::exception; the
    // other way round a stop would come back as an error message.
    Stopped() : std::runtime_error("stopped") {}
};

class StopAwareReporter : public QPDFWriter::ProgressReporter
{
public:
    explicit StopAwareReporter(std::function<bool()> goOn) : m_goOn(std::move(goOn)) {}
    void reportProgress(int) override
    {
        // The callback returns nothing, so throwing is the way to end QPDFWriter::write() early;
        // the exception unwinds to the handler in write().
        if (!m_goOn())
            throw Stopped();
    }

private:
    std::function<bool()> m_goOn;
};

QPDFObjectHandle rectangle(double x0, double y0, double x1, double y1)
{
    return QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{QPDFObjectHandle::newReal(x0, 4), QPDFObjectHandle::newReal(y0, 4),
                                      QPDFObjectHandle::newReal(x1, 4), QPDFObjectHandle::newReal(y1, 4)});
}

PdfMatrix toTransform(const double m[6])
{
    return PdfMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

std::string number(double value)
{
    // Fixed notation with at most six decimals, because PDF numbers have no exponent form.
    // Rounding residue such as -1e-17 from the matrix product is written as plain zero.
    return QUtil::double_to_string(std::abs(value) < 1e-9 ? 0.0 : value, 6);
}

// The page as a form: its content in its own user space, clipped to the visible box.
QPDFObjectHandle formOfPage(QPDFPageObjectHelper page, const PdfPageGeometry &geometry)
{
    // With false, qpdf leaves the page's rotation and scaling out of the form; write() brings them
    // in through the inverse of viewToUser.
    QPDFObjectHandle form = page.getFormXObjectForPage(false);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/BBox", rectangle(geometry.left(), geometry.bottom(), geometry.left() + geometry.boxWidth(),
                                       geometry.bottom() + geometry.boxHeight()));
    // Without the key the form's matrix is the identity, so the cm operator that write() emits is
    // the only transform applied.
    dict.removeKey("/Matrix");
    return form;
}

// The catalog's optional content, so that layers the pages show stay shown and hidden
// ones hidden on the sheets.
void copyOptionalContent(QPDF &source, QPDF &target)
{
    QPDFObjectHandle properties = source.getRoot().getKey("/OCProperties");
    if (!properties.isDictionary())
        return;
    // copyForeignObject() accepts only indirect objects and throws for a direct one, so a
    // dictionary written inline in the catalog is first given an object of its own.
    if (!properties.isIndirect())
        properties = source.makeIndirectObject(properties);
    // qpdf remembers what it has copied from a source, so forms copied later refer to these same
    // layer objects, not to duplicates the catalog does not know.
    target.getRoot().replaceKey("/OCProperties", target.copyForeignObject(properties));
}

} // namespace

PdfPrintImposer::PdfPrintImposer(const QSizeF &paper, const QRectF &printable) : m_paper(paper), m_printable(printable)
{
    if (!m_printable.isValid() || m_printable.isEmpty())
        m_printable = QRectF(QPointF(0, 0), m_paper);
}

// Compares the scale that fits upright with the one that fits after a quarter turn. An 800 x 600
// view on a 600 x 800 area gets min(0.75, 1.33) = 0.75 upright and 1 turned, so it is turned and
// fills the area.
PdfMatrix PdfPrintImposer::placement(const QSizeF &view, bool *quarterTurned) const
{
    // The printable area with PDF's origin, bottom-left.
    const QRectF area(m_printable.left(), m_paper.height() - m_printable.bottom(), m_printable.width(),
                      m_printable.height());
    // A view without width or height would otherwise divide by zero below.
    const double w = std::max(view.width(), 1e-6);
    const double h = std::max(view.height(), 1e-6);
    const double upright = std::min(area.width() / w, area.height() / h);
    const double turned = std::min(area.width() / h, area.height() / w);
    // The small margin keeps a page upright when both ways fit equally, as with a square view,
    // whatever the rounding does.
    const bool turn = turned > upright * (1 + 1e-9);
    if (quarterTurned)
        *quarterTurned = turn;
    const double scale = turn ? turned : upright;
    const double shownW = (turn ? h : w) * scale;
    const double shownH = (turn ? w : h) * scale;
    const double left = area.left() + (area.width() - shownW) / 2;
    // The area was flipped to a bottom-left origin, so top(), its smallest y, is the lower edge
    // here.
    const double bottom = area.top() + (area.height() - shownH) / 2;
    // Turned counter-clockwise, as printers turn landscape: the page's top to the left.
    const PdfMatrix orient = turn ? PdfMatrix(0, 1, -1, 0, h, 0) : PdfMatrix();
    // Row vectors apply the left matrix first: turn, then scale and move. In the 800 x 600 example
    // the view's top-left (0, 600) lands on (0, 0) and its top-right (800, 600) on (0, 800).
    return orient * PdfMatrix(scale, 0, 0, scale, left, bottom);
}

bool PdfPrintImposer::write(const QByteArray &document, const std::vector<int> &pages, QIODevice *out,
                            const Progress &progress, QString *errorMessage, bool *cancelled) const
{
    *cancelled = false;
    const int total = int(pages.size());
    try {
        QPDF source;
        source.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so `document` must stay unchanged until
        // the writer is done.
        source.processMemoryFile("document", document.constData(), size_t(document.size()));
        const std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(source).getAllPages();
        // Every index is checked before any sheet is made, so a bad one leaves `out` untouched.
        // The message counts from 1.
        for (int page : pages) {
            if (page < 0 || page >= int(all.size())) {
                *errorMessage = QStringLiteral("no page %1").arg(page + 1);
                return false;
            }
        }
        // What a viewer prints of the annotations, made part of the page.
        QPDFAcroFormDocumentHelper(source).generateAppearancesIfNeeded();
        // Flattening draws the appearance streams that exist, so it has to follow their
        // generation, and the pages are fetched again afterwards.
        QPDFPageDocumentHelper(source).flattenAnnotations(an_print);
        const std::vector<QPDFPageObjectHelper> flattened = QPDFPageDocumentHelper(source).getAllPages();

        // Declared after `source` and so destroyed before it: data of copied streams may still be
        // fetched from there while the writer runs.
        QPDF target;
        target.emptyPDF();
        copyOptionalContent(source, target);
        QPDFPageDocumentHelper sheets(target);
        for (int i = 0; i < total; ++i) {
            QPDFPageObjectHelper page = flattened.at(size_t(pages.at(size_t(i))));
            const PdfPageGeometry geometry = PdfPageGeometry::of(page.getObjectHandle());
            QPDFObjectHandle form = target.copyForeignObject(formOfPage(page, geometry));

            double viewToUser[6];
            geometry.viewToUser(viewToUser);
            // The form draws in user space, so its points go back to the view first and from there
            // onto the sheet.
            const PdfMatrix matrix =
                toTransform(viewToUser).inverted() * placement(QSizeF(geometry.viewWidth(), geometry.viewHeight()));
            const std::string content = "q " + number(matrix.m11()) + " " + number(matrix.m12()) + " "
                                        + number(matrix.m21()) + " " + number(matrix.m22()) + " " + number(matrix.dx())
                                        + " " + number(matrix.dy()) + " cm /P Do Q\n";
            QPDFObjectHandle sheet = QPDFObjectHandle::newDictionary();
            sheet.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            sheet.replaceKey("/MediaBox", rectangle(0, 0, m_paper.width(), m_paper.height()));
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/P", form);
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            sheet.replaceKey("/Resources", resources);
            sheet.replaceKey("/Contents", QPDFObjectHandle::newStream(&target, content));
            // False appends the sheet at the end, which keeps the order of `pages`.
            sheets.addPage(QPDFPageObjectHelper(target.makeIndirectObject(sheet)), false);
            if (progress && !progress(i + 1, total)) {
                *cancelled = true;
                return false;
            }
        }

        DevicePipeline pipe(out);
        QPDFWriter writer(target);
        writer.setOutputPipeline(&pipe);
        writer.setObjectStreamMode(qpdf_o_generate);
        // All sheets are laid out by now, so the callback gets (total, total) each time and serves
        // only as a chance to stop.
        writer.registerProgressReporter(
            std::make_shared<StopAwareReporter>([&] { return !progress || progress(total, total); }));
        writer.write();
        // A write that returns normally may still have failed at the device; the pipeline holds
        // that failure as text.
        if (!pipe.failure().isEmpty()) {
            *errorMessage = pipe.failure();
            return false;
        }
        return true;
    } catch (const Stopped &) {
        *cancelled = true;
        return false;
    } catch (const std::exception &e) {
        *errorMessage = QString::fromUtf8(e.what());
        return false;
    }
}
