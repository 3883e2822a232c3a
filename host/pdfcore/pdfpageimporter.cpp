#include "pdfcore/pdfpageimporter.h"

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
    QPDFObjectHandle made;
    if (m_sourceIsTarget) {
        made = copyOfOwnPage(sourcePage);
    } else {
        std::lock_guard lock(m_source.mutex());
        // The target remembers what it copied from this source, so fonts and images that
        // several source pages use come over once.
        made = m_target.copyForeignObject(m_source.pageForm(sourcePage));
    }
    m_forms.emplace(sourcePage, made);
    return made;
}

QSizeF PdfPageImporter::size(int sourcePage) const
{
    if (!m_sourceIsTarget)
        return m_source.pageSize(sourcePage);
    const PdfPageGeometry g = PdfPageGeometry::of(m_target.getAllPages().at(size_t(sourcePage)));
    return QSizeF(g.viewWidth(), g.viewHeight());
}

QPDFObjectHandle PdfPageImporter::copyOfOwnPage(int page)
{
    // copyForeignObject refuses objects of the same document, and is not needed: the copy
    // paints the page's content as it is now and shares the page's fonts and images.
    QPDFObjectHandle pageObject = m_target.getAllPages().at(size_t(page));
    QPDFObjectHandle form = PdfPageSource::uprightForm(pageObject);
    // The helper's content follows the page's /Contents whenever it is written; the page
    // is about to paint its background first, which would then paint itself.
    std::shared_ptr<Buffer> content = form.getStreamData(qpdf_dl_generalized);
    form.replaceStreamData(std::string(reinterpret_cast<const char *>(content->getBuffer()), content->getSize()),
                           QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    // Its resources are the helper's copy of the page's (qpdf copies direct sub-objects),
    // so what the page's resources get later does not reach the form.
    return form;
}
