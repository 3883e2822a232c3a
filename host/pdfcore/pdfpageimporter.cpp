// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpageimporter.h"

#include "pdfcore/pdfmatrix.h"
#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/pdfpagesource.h"

#include <qpdf/Buffer.hh>

PdfPageImporter::PdfPageImporter(QPDF &target, PdfPageSource &source, bool sourceIsTarget)
    : m_target(target), m_source(source), m_sourceIsTarget(sourceIsTarget)
{
}

QPDFObjectHandle PdfPageImporter::form(int sourcePage)
{
    auto found = m_forms.find(sourcePage);
    if (found != m_forms.end())
        return found->second;
    if (sourcePage < 0 || sourcePage >= m_source.pageCount())
        return QPDFObjectHandle();
    QPDFObjectHandle made = m_source.storedForm(m_target, sourcePage);
    if (!made.isInitialized() && m_sourceIsTarget && sourcePage < int(m_target.getAllPages().size())) {
        made = copyOfOwnPage(sourcePage);
    } else if (!made.isInitialized()) {
        std::lock_guard lock(m_source.mutex());
        QPDFObjectHandle foreign = m_source.pageForm(sourcePage);
        // The target remembers what it copied from this source, so fonts and images that
        // several source pages use come over once.
        if (foreign.isInitialized())
            made = m_target.copyForeignObject(foreign);
    }
    if (made.isInitialized())
        m_forms.emplace(sourcePage, made);
    return made;
}

QSizeF PdfPageImporter::size(int sourcePage)
{
    QPDFObjectHandle made = form(sourcePage);
    if (!made.isInitialized())
        return QSizeF();
    QPDFObjectHandle dict = made.getDict();
    const QPDFObjectHandle::Rectangle box = dict.getKey("/BBox").getArrayAsRectangle();
    const QPDFObjectHandle::Matrix m = dict.getKey("/Matrix").isArray() ? dict.getKey("/Matrix").getArrayAsMatrix()
                                                                        : QPDFObjectHandle::Matrix(1, 0, 0, 1, 0, 0);
    const QRectF drawn =
        PdfMatrix(m.a, m.b, m.c, m.d, m.e, m.f).mapRect(QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)));
    return drawn.size();
}

QPDFObjectHandle PdfPageImporter::copyOfOwnPage(int page)
{
    // copyForeignObject refuses objects of the same document, and is not needed: the copy
    // paints the page's content as it is now and shares the page's fonts and images.
    QPDFObjectHandle pageObject = m_target.getAllPages().at(size_t(page));
    // The form's data is the page's content as it is now: the page is about to paint its
    // background first, which a form following its /Contents would then paint itself.
    QPDFObjectHandle form = PdfPageSource::uprightForm(pageObject);
    // Its resources are the helper's copy of the page's (qpdf copies direct sub-objects),
    // so what the page's resources get later does not reach the form.
    return form;
}
