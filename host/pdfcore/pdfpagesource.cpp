// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpagesource.h"

#include "pdfcore/pdfstreamreader.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfmatrix.h"
#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/recordhandles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfPageSource", text);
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

PdfPageSource::~PdfPageSource() = default;

PdfPageSource *PdfPageSource::registered(PdfPageSource *source)
{
    RecordHandles::add(source, RecordHandles::Kind::PdfPageSource,
                       [](void *object) { delete static_cast<PdfPageSource *>(object); });
    return source;
}

void PdfPageSource::adopt(ComPtr<PdfDocument> document)
{
    m_document = std::move(document);
    // Copies take the stream data along at once, so nothing written later depends on this
    // file still being there, or on this source still being open.
    m_document->qpdf().setImmediateCopyFrom(true);
}

namespace {

// The first page (1-based) that a source would show without an area, a visible box
// narrower or lower than a point, which no placement can scale; 0 when there is none. A
// page whose MediaBox has no area counts too: readers give it a size of their own, but
// what it shows was not laid out for that size.
// `page` 0 looks at every page (a mapping that shows them all), else at that one.
int firstPageWithoutArea(PdfDocument *document, int page)
{
    std::lock_guard lock(document->mutex());
    try {
        const std::vector<QPDFObjectHandle> pages = document->qpdf().getAllPages();
        const size_t first = page > 0 ? size_t(page - 1) : 0;
        const size_t end = page > 0 ? first + 1 : pages.size();
        for (size_t i = first; i < end && i < pages.size(); ++i) {
            const PdfPageGeometry g = PdfPageGeometry::of(pages[i]);
            if (!g.hasOwnBox() || !(g.viewWidth() >= 1.0 && g.viewHeight() >= 1.0))
                return int(i) + 1;
        }
    } catch (const std::exception &) {
        return page > 0 ? page : 1; // a page tree qpdf cannot walk shows nothing either
    }
    return 0;
}

} // namespace

PdfPageSource *PdfPageSource::open(const QString &path, int page, Mapping mapping, QString *errorMessage,
                                   QStringList *warnings, HRESULT *status)
{
    HRESULT ignored = S_OK;
    HRESULT &outcome = status ? *status : ignored;
    outcome = E_INVALIDARG;
    bool needsPassword = false;
    ComPtr<PdfDocument> document = PdfDocument::open(path, QString(), errorMessage, warnings, &needsPassword);
    if (!document) {
        if (needsPassword)
            outcome = E_ACCESSDENIED;
        return nullptr;
    }
    const int count = document->pageCount();
    if (count <= 0) {
        if (errorMessage)
            *errorMessage = tr("\"%1\" has no page to show.").arg(QFileInfo(path).fileName());
        return nullptr;
    }
    if (mapping == Mapping::OnePage && (page < 1 || page > count)) {
        outcome = E_BOUNDS;
        if (errorMessage)
            *errorMessage = tr("\"%1\" has no page %2: its pages are 1 to %3.")
                                .arg(QFileInfo(path).fileName())
                                .arg(page)
                                .arg(count);
        return nullptr;
    }
    const int shownPage = firstPageWithoutArea(document.get(), mapping == Mapping::OnePage ? page : 0);
    if (shownPage > 0) {
        if (errorMessage)
            *errorMessage = tr("Page %1 of \"%2\" has no area to show.").arg(shownPage).arg(QFileInfo(path).fileName());
        return nullptr;
    }
    auto *source = new PdfPageSource();
    source->m_path = document->filePath();
    source->m_page = mapping == Mapping::OnePage ? page : 1;
    source->m_mapping = mapping;
    source->m_pageCount = count;
    source->adopt(std::move(document));
    outcome = S_OK;
    return registered(source);
}

PdfPageSource *PdfPageSource::fromDocument(QPDF &pdf, QPDFObjectHandle settings, QPDFObjectHandle pieces)
{
    if (!settings.isDictionary())
        return nullptr;
    QPDFObjectHandle file = settings.getKey("/SourceFile");
    QPDFObjectHandle page = settings.getKey("/SourcePage");
    QPDFObjectHandle mapping = settings.getKey("/SourceMapping");
    QPDFObjectHandle count = settings.getKey("/SourcePageCount");
    if (!file.isString() || !page.isInteger() || !mapping.isInteger() || !count.isInteger() || count.getIntValue() < 1
        || count.getIntValue() > 1000000)
        return nullptr;
    auto *source = new PdfPageSource();
    source->m_path = QString::fromStdString(file.getUTF8Value());
    source->m_pageCount = int(count.getIntValue());
    source->m_mapping = mappingFrom(uint32_t(mapping.getIntValue()));
    source->m_page = int(std::clamp<long long>(page.getIntValue(), 1, source->m_pageCount));
    source->m_origin = pdf.getUniqueId();
    if (pieces.isInitialized() && pieces.isIndirect())
        source->m_storedPieces = pieces.getObjGen();
    QPDFObjectHandle forms = settings.getKey("/SourceForms");
    if (forms.isArray()) {
        const int n = std::min(forms.getArrayNItems(), source->m_pageCount);
        for (int i = 0; i < n; ++i) {
            QPDFObjectHandle form = forms.getArrayItem(i);
            if (form.isIndirect() && form.isStream())
                source->m_stored.emplace(i, form.getObjGen());
        }
    }
    return registered(source);
}

PdfPageSource *PdfPageSource::fromHandle(void *handle)
{
    return static_cast<PdfPageSource *>(RecordHandles::find(handle, RecordHandles::Kind::PdfPageSource));
}

void PdfPageSource::destroy(void *handle)
{
    RecordHandles::release(handle);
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

bool PdfPageSource::ensureOpen()
{
    if (m_document || m_openFailed)
        return bool(m_document);
    // A found source: its file is read only when a page it has not imported is needed,
    // and only a plain file: the name comes from a document, which may be hostile.
    ComPtr<PdfDocument> document =
        QFileInfo(m_path).isFile() ? PdfDocument::open(m_path, QString(), nullptr, nullptr) : nullptr;
    m_openFailed = !document || document->pageCount() < m_pageCount;
    if (!m_openFailed)
        adopt(std::move(document));
    return !m_openFailed;
}

QSizeF PdfPageSource::pageSize(int sourcePage)
{
    std::lock_guard lock(m_mutex);
    if (!ensureOpen() || sourcePage < 0 || sourcePage >= m_pageCount)
        return QSizeF();
    const PdfPageGeometry g = PdfPageGeometry::of(m_document->qpdf().getAllPages().at(size_t(sourcePage)));
    return QSizeF(g.viewWidth(), g.viewHeight());
}

QPDFObjectHandle PdfPageSource::pageForm(int sourcePage)
{
    std::lock_guard lock(m_mutex);
    auto found = m_forms.find(sourcePage);
    if (found != m_forms.end())
        return found->second;
    if (!ensureOpen() || sourcePage < 0 || sourcePage >= m_pageCount)
        return QPDFObjectHandle();
    QPDFObjectHandle page = m_document->qpdf().getAllPages().at(size_t(sourcePage));
    QPDFObjectHandle form = uprightForm(page);
    // The helper gives every form a copy of the page's resources; pages sharing one
    // resource dictionary give forms that share it too, copied over once.
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (resources.isIndirect() && resources.isDictionary())
        form.getDict().replaceKey("/Resources", resources);
    m_forms.emplace(sourcePage, form);
    return form;
}

void PdfPageSource::describeIn(QPDFObjectHandle settings, QPDFObjectHandle formList) const
{
    settings.replaceKey("/SourceFile", QPDFObjectHandle::newUnicodeString(m_path.toStdString()));
    settings.replaceKey("/SourcePage", QPDFObjectHandle::newInteger(m_page));
    settings.replaceKey("/SourceMapping", QPDFObjectHandle::newInteger(int(m_mapping)));
    settings.replaceKey("/SourcePageCount", QPDFObjectHandle::newInteger(m_pageCount));
    settings.replaceKey("/SourceForms", formList);
}

QPDFObjectHandle PdfPageSource::formList(const std::map<int, QPDFObjectHandle> &forms)
{
    std::vector<QPDFObjectHandle> items;
    if (!forms.empty())
        items.resize(size_t(forms.rbegin()->first + 1), QPDFObjectHandle::newNull());
    for (const auto &[page, form] : forms)
        items[size_t(page)] = form;
    return QPDFObjectHandle::newArray(items);
}

QPDFObjectHandle PdfPageSource::storedForm(QPDF &target, int sourcePage) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_stored.find(sourcePage);
    if (m_origin != target.getUniqueId() || found == m_stored.end())
        return QPDFObjectHandle();
    // The document names its forms itself, and may lie: only a plain form will do, or,
    // with a mapping (whose imported pages are the background forms), a form of this very
    // background; not a form of our own around a page (which would paint itself).
    QPDFObjectHandle form = target.getObject(found->second);
    if (!form.isStream())
        return QPDFObjectHandle();
    QPDFObjectHandle dict = form.getDict();
    QPDFObjectHandle pieces = dict.getKey("/PieceInfo");
    const bool ownPieces = pieces.isNull()
                           || (m_mapping != Mapping::OnePage && pieces.isIndirect() && m_storedPieces.isIndirect()
                               && pieces.getObjGen() == m_storedPieces);
    const bool plainForm =
        dict.getKey("/Subtype").isName() && dict.getKey("/Subtype").getName() == "/Form" && ownPieces;
    return plainForm ? form : QPDFObjectHandle();
}

namespace {

// The page's content as one stream's data, as qpdf's page-to-form helper would give it,
// but decoded within the bound: the helper decodes every content stream whole.
std::string boundedContent(QPDFObjectHandle page)
{
    std::string content;
    const size_t limit = PdfStreamReader::contentLimit();
    for (QPDFObjectHandle stream : QPDFPageObjectHelper(page).getPageContents()) {
        if (!stream.isStream())
            continue;
        if (content.size() >= limit)
            throw PdfStreamReader::TooLarge(limit);
        content += PdfStreamReader::decoded(stream, limit - content.size(), qpdf_dl_specialized);
        content += '\n';
    }
    return content;
}

} // namespace

QPDFObjectHandle PdfPageSource::uprightForm(QPDFObjectHandle page)
{
    // The helper's own /Rotate handling turns about the box's origin and its BBox is the
    // TrimBox; the reader shows the CropBox, turned, so both are set here.
    QPDFObjectHandle form = QPDFPageObjectHelper(page).getFormXObjectForPage(false);
    // Its data is the page's content as it is now, read once, within the bound. (The
    // helper's own data would follow the page's /Contents whenever it is written.)
    form.replaceStreamData(boundedContent(page), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    const PdfPageGeometry g = PdfPageGeometry::of(page);
    double m[6];
    g.viewToUser(m);
    const PdfMatrix userToView = PdfMatrix(m[0], m[1], m[2], m[3], m[4], m[5]).inverted();
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                 g.left(), g.bottom(), g.left() + g.boxWidth(), g.bottom() + g.boxHeight())));
    dict.replaceKey("/Matrix", QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(userToView.m11(), userToView.m12(),
                                                                                   userToView.m21(), userToView.m22(),
                                                                                   userToView.dx(), userToView.dy())));
    return form;
}
