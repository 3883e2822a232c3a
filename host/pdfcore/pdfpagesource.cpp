#include "pdfcore/pdfpagesource.h"

#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfpagegeometry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTransform>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <unordered_set>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfPageSource", text);
}

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<void *> &registry()
{
    static std::unordered_set<void *> live;
    return live;
}

} // namespace

PdfPageSource::Mapping PdfPageSource::mappingFrom(uint32_t value)
{
    switch (value) {
    case uint32_t(Mapping::Cycle):
        return Mapping::Cycle;
    case uint32_t(Mapping::RepeatLast):
        return Mapping::RepeatLast;
    default:
        return Mapping::OnePage;
    }
}

PdfPageSource::PdfPageSource(ComPtr<PdfDocument> document, int page, Mapping mapping)
    : m_document(std::move(document)), m_path(m_document->filePath()), m_page(page), m_mapping(mapping),
      m_pageCount(m_document->pageCount())
{
    // Copies take the stream data along at once, so nothing written later depends on this
    // file still being there, or on this source still being open.
    m_document->qpdf().setImmediateCopyFrom(true);
}

PdfPageSource::~PdfPageSource() = default;

PdfPageSource *PdfPageSource::open(const QString &path, int page, Mapping mapping, QString *errorMessage,
                                   QStringList *warnings)
{
    ComPtr<PdfDocument> document = PdfDocument::open(path, QString(), errorMessage, warnings);
    if (!document)
        return nullptr;
    const int count = document->pageCount();
    if (count <= 0) {
        if (errorMessage)
            *errorMessage = tr("\"%1\" has no page to show.").arg(QFileInfo(path).fileName());
        return nullptr;
    }
    if (mapping == Mapping::OnePage && (page < 1 || page > count)) {
        if (errorMessage)
            *errorMessage = tr("\"%1\" has no page %2: its pages are 1 to %3.")
                                .arg(QFileInfo(path).fileName())
                                .arg(page)
                                .arg(count);
        return nullptr;
    }
    auto *source = new PdfPageSource(std::move(document), mapping == Mapping::OnePage ? page : 1, mapping);
    std::lock_guard lock(registryMutex());
    registry().insert(source);
    return source;
}

PdfPageSource *PdfPageSource::fromHandle(void *handle)
{
    std::lock_guard lock(registryMutex());
    return handle && registry().count(handle) ? static_cast<PdfPageSource *>(handle) : nullptr;
}

void PdfPageSource::destroy(void *handle)
{
    {
        std::lock_guard lock(registryMutex());
        if (!handle || !registry().erase(handle))
            return;
    }
    delete static_cast<PdfPageSource *>(handle);
}

int PdfPageSource::sourcePageFor(int targetPage) const
{
    return sourcePageFor(targetPage, m_pageCount, m_mapping, m_page);
}

int PdfPageSource::sourcePageFor(int targetPage, int pageCount, Mapping mapping, int chosenPage)
{
    if (pageCount <= 0)
        return 0;
    switch (mapping) {
    case Mapping::Cycle:
        return std::max(targetPage, 0) % pageCount;
    case Mapping::RepeatLast:
        return std::clamp(targetPage, 0, pageCount - 1);
    case Mapping::OnePage:
        break;
    }
    return std::clamp(chosenPage - 1, 0, pageCount - 1);
}

QSizeF PdfPageSource::pageSize(int sourcePage) const
{
    std::lock_guard lock(mutex());
    const PdfPageGeometry g = PdfPageGeometry::of(qpdf().getAllPages().at(size_t(sourcePage)));
    return QSizeF(g.viewWidth(), g.viewHeight());
}

QPDFObjectHandle PdfPageSource::pageForm(int sourcePage)
{
    std::lock_guard lock(mutex());
    auto found = m_forms.find(sourcePage);
    if (found != m_forms.end())
        return found->second;
    QPDFObjectHandle form = uprightForm(qpdf().getAllPages().at(size_t(sourcePage)));
    m_forms.emplace(sourcePage, form);
    return form;
}

QPDFObjectHandle PdfPageSource::uprightForm(QPDFObjectHandle page)
{
    // The helper's own /Rotate handling turns about the box's origin and its BBox is the
    // TrimBox; the reader shows the CropBox, turned, so both are set here.
    QPDFObjectHandle form = QPDFPageObjectHelper(page).getFormXObjectForPage(false);
    const PdfPageGeometry g = PdfPageGeometry::of(page);
    double m[6];
    g.viewToUser(m);
    const QTransform userToView = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]).inverted();
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                 g.left(), g.bottom(), g.left() + g.boxWidth(), g.bottom() + g.boxHeight())));
    dict.replaceKey("/Matrix", QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(
                                   userToView.m11(), userToView.m12(), userToView.m21(), userToView.m22(),
                                   userToView.dx(), userToView.dy())));
    return form;
}

QPDF &PdfPageSource::qpdf() const
{
    return m_document->qpdf();
}

std::recursive_mutex &PdfPageSource::mutex() const
{
    return m_document->mutex();
}
