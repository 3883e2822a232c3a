// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundeditor.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/backgroundplacement.h"
#include "pdfcore/backgroundremover.h"
#include "pdfcore/backgroundsettingscodec.h"
#include "pdfcore/pdfaclaim.h"
#include "pdfcore/pdfoperands.h"
#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/pdfpageimporter.h"
#include "pdfcore/pdfpagesource.h"
#include "pdfcore/transparencyscan.h"
#include "pdfcore/pdfpagewalk.h"

#include "record/backgroundparams.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <set>

BackgroundEditor::BackgroundEditor(QPDF &pdf, PDFBackground::IProgress *progress)
    : m_pdf(pdf), m_progress(progress), m_journal(pdf), m_groups(pdf, m_journal), m_forms(pdf, m_journal, m_groups),
      m_opaque(PdfaClaim::forbidsTransparency(pdf))
{
    m_forms.setOpaque(m_opaque);
}

std::vector<int> BackgroundEditor::selectPages(const BackgroundParams &record, const std::vector<int32_t> &pages,
                                               int pageCount)
{
    std::vector<int> out;
    if (!pages.empty()) {
        for (int32_t p : pages) {
            if (p >= 0 && p < pageCount)
                out.push_back(p);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    int first = 0;
    int last = pageCount - 1;
    if (record.pageIndex1 >= 0)
        first = record.pageIndex1;
    if (record.pageIndex2 >= 0)
        last = std::min(last, int(record.pageIndex2));
    // Neither odd nor even reads back as all pages in the settings, so it means that here.
    const bool odd = record.oddPages || !record.evenPages;
    const bool even = record.evenPages || !record.oddPages;
    for (int i = first; i <= last; ++i) {
        const bool isOdd = (i + 1) % 2 == 1;
        if (isOdd ? odd : even)
            out.push_back(i);
    }
    return out;
}

BackgroundEditor::Outcome BackgroundEditor::find(BackgroundParams *record)
{
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (m_progress.cancelled())
            return Outcome::Cancelled;
        QPDFObjectHandle page = pages[i];
        const bool found = readPage(page, page.getKey("/Resources"), record);
        m_progress.report(found ? pages.size() : i + 1, pages.size());
        if (found)
            return Outcome::Done;
    }
    return Outcome::Nothing;
}

BackgroundEditor::Outcome BackgroundEditor::find(BackgroundParams *record, PdfPageWalk &walk)
{
    QPDFObjectHandle page;
    QPDFObjectHandle resources;
    for (size_t done = 1; walk.next(&page, &resources); ++done) {
        if (m_progress.cancelled())
            return Outcome::Cancelled;
        const size_t total = std::max(done, walk.statedCount());
        const bool found = readPage(page, resources, record);
        m_progress.report(found ? total : done, total);
        if (found)
            return Outcome::Done;
    }
    return Outcome::Nothing;
}

bool BackgroundEditor::readPage(QPDFObjectHandle page, QPDFObjectHandle resources, BackgroundParams *record)
{
    std::set<std::string> names;
    bool found = false;
    for (const QPDFObjectHandle &stream : m_scan.candidateStreams(page, resources)) {
        const BackgroundPageScan::StreamScan &s = m_scan.scan(stream);
        if (s.scan.found) {
            found = true;
            names.insert(s.scan.xobjects.begin(), s.scan.xobjects.end());
        }
    }
    if (!found)
        return false;
    QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
    QPDFObjectHandle form;
    for (const std::string &name : names) {
        QPDFObjectHandle x = xobjects.isDictionary() ? xobjects.getKey(name) : QPDFObjectHandle();
        if (x.isStream() && x.getDict().getKey("/Subtype").isName()
            && x.getDict().getKey("/Subtype").getName() == "/Form") {
            form = x;
            if (BackgroundForms::isBackgroundForm(x))
                break;
        }
    }
    if (form.isInitialized()) {
        m_forms.readRecord(form, record);
    } else {
        BackgroundSettingsCodec::resetToDefaults(record);
        BackgroundPicture::destroy(record->imageData);
        record->imageData = nullptr;
    }
    return true;
}

// Not QPDFObjectHandle::getUniqueResourceName: pages sharing a resource dictionary must
// find the object already placed under its name, and the entry goes through the journal.
std::string BackgroundEditor::placeResource(QPDFObjectHandle resources, const char *category, const char *prefix,
                                            QPDFObjectHandle object)
{
    QPDFObjectHandle dict = resources.getKey(category);
    if (!dict.isDictionary()) {
        dict = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(resources, category, dict);
    }
    // Many pages share one resource dictionary, and with a cycle through many source pages
    // it takes many forms: what this editor placed there is remembered, so a page finds
    // its name without a search through every name placed before.
    PlacedNames *placed = resources.isIndirect() && object.isIndirect()
                              ? &m_placed[{resources.getObjGen(), std::string(category)}]
                              : nullptr;
    if (placed) {
        auto found = placed->names.find(object.getObjGen());
        if (found != placed->names.end())
            return found->second;
    }
    auto remember = [placed, &object](const std::string &name, int n) {
        if (placed) {
            placed->names.emplace(object.getObjGen(), name);
            placed->next = n + 1;
        }
        return name;
    };
    for (int n = placed ? placed->next : 0;; ++n) {
        const std::string name = prefix + std::to_string(n);
        if (!dict.hasKey(name)) {
            m_journal.replaceKey(dict, name, object);
            return remember(name, n);
        }
        // Pages sharing a resource dictionary find it there already.
        if (dict.getKey(name).isSameObjectAs(object))
            return remember(name, n);
    }
}

BackgroundEditor::Outcome BackgroundEditor::add(const BackgroundParams &record, const std::vector<int> &selected)
{
    const BackgroundPicture *picture = nullptr;
    if (record.sourceType == SourceTypePicture) {
        picture = BackgroundPicture::fromHandle(record.imageData);
        if (!picture)
            return Outcome::Invalid;
    }
    PdfPageSource *pageSource = nullptr;
    if (record.sourceType == SourceTypePdfPage) {
        pageSource = PdfPageSource::fromHandle(record.imageData);
        if (!pageSource)
            return Outcome::Invalid;
    }
    if (selected.empty())
        return Outcome::Nothing;
    if (pageSource)
        return addPageSource(record, *pageSource, selected);
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();

    // One form for all pages. A colour is drawn at the size of the first page with a box
    // of its own and stretched to each page's own size; a picture is drawn at one point
    // per pixel.
    const PdfPageGeometry first = modelPage(pages, selected);
    const double formWidth = picture ? picture->size().width() : first.viewWidth();
    const double formHeight = picture ? picture->size().height() : first.viewHeight();
    QPDFObjectHandle form = m_forms.make(record, picture, formWidth, formHeight);
    QPDFObjectHandle state = makeOpacityState(record);

    // Pages of the same size and resource names get the same small stream.
    std::map<std::string, QPDFObjectHandle> streams;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (m_progress.cancelled())
            return Outcome::Cancelled;
        QPDFObjectHandle page = pages[size_t(selected[i])];
        const PdfPageGeometry g = PdfPageGeometry::of(page);
        PdfMatrix m;
        if (picture) {
            m = BackgroundPlacement::sourceToUser(record, g, formWidth, formHeight);
        } else {
            m = PdfMatrix::fromScale(g.viewWidth() / formWidth, g.viewHeight() / formHeight)
                * BackgroundPlacement::sourceToUser(record, g, g.viewWidth(), g.viewHeight());
        }
        paintFirst(page, form, state, m, &streams);
        m_progress.report(i + 1, selected.size());
    }
    return Outcome::Done;
}

PdfPageGeometry BackgroundEditor::modelPage(const std::vector<QPDFObjectHandle> &pages,
                                            const std::vector<int> &selected)
{
    for (int index : selected) {
        const PdfPageGeometry g = PdfPageGeometry::of(pages[size_t(index)]);
        if (g.hasOwnBox())
            return g;
    }
    return PdfPageGeometry::of(pages[size_t(selected.front())]);
}

QPDFObjectHandle BackgroundEditor::makeOpacityState(const BackgroundParams &record)
{
    QPDFObjectHandle state = m_journal.makeIndirect(QPDFObjectHandle::parse("<< /Type /ExtGState >>"));
    // Blended with white in the form instead where transparency is not allowed.
    const std::string opacity = PdfOperands::number(m_opaque ? 1.0 : std::clamp(double(record.opacity), 0.0, 1.0));
    state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity));
    state.replaceKey("/ca", QPDFObjectHandle::newReal(opacity));
    return state;
}

void BackgroundEditor::paintFirst(QPDFObjectHandle page, QPDFObjectHandle form, QPDFObjectHandle state,
                                  const PdfMatrix &m, std::map<std::string, QPDFObjectHandle> *streams,
                                  bool bareIdentity)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(page, "/Resources", resources);
    }
    const std::string formName = placeResource(resources, "/XObject", "/PdfBgFm", form);
    const std::string stateName = placeResource(resources, "/ExtGState", "/PdfBgGS", state);
    // Balanced and first: whatever the page's own content does to the graphics
    // state (even unbalanced q/Q), it cannot reach the background, and the
    // background leaves the state as the page's content expects to find it.
    const std::string matrix = PdfOperands::matrix(m);
    const std::string placement = bareIdentity && matrix == "1 0 0 1 0 0" ? std::string() : matrix + " cm ";
    const std::string content = "/Artifact <</Subtype /Background /Type /Pagination>> BDC\nq " + stateName + " gs "
                                + placement + formName + " Do Q\nEMC\n";
    auto cached = streams->find(content);
    if (cached == streams->end())
        cached = streams->emplace(content, m_journal.newStream(content)).first;

    // Not QPDFPageObjectHelper::addPageContents, which changes /Contents behind the
    // journal's back: an undo or a rollback must find the key's old value.
    std::vector<QPDFObjectHandle> items{cached->second};
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        items.push_back(contents);
    } else if (contents.isArray()) {
        for (auto &item : contents.aitems())
            items.push_back(item);
    }
    m_journal.replaceKey(page, "/Contents", QPDFObjectHandle::newArray(items));
}

BackgroundEditor::Outcome BackgroundEditor::addPageSource(const BackgroundParams &record, PdfPageSource &source,
                                                          const std::vector<int> &selected)
{
    // A page's content cannot be blended with white the way a colour or a picture can.
    if (m_opaque && record.opacity < 1.0f)
        throw PdfaRefusal();
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    // The document as its own source: its pages are copied, not imported.
    const bool itself = !m_documentPath.isEmpty() && QFileInfo(source.filePath()) == QFileInfo(m_documentPath);
    PdfPageImporter importer(m_pdf, source, itself);
    // What the settings name: the source's file.
    std::unique_ptr<BackgroundParams> described = record.previewCopy();
    described->auxText = KWideString(source.filePath());
    QPDFObjectHandle state = makeOpacityState(record);
    // A mapping through the source's pages makes each imported page a background form
    // itself; one page shown everywhere keeps a form of our own around it.
    std::optional<BackgroundForms::SharedParts> parts;
    if (source.mapping() != PdfPageSource::Mapping::OnePage)
        parts = m_forms.makeSharedParts(*described);
    std::map<int, QPDFObjectHandle> forms; // one background form per source page shown
    std::map<std::string, QPDFObjectHandle> streams;
    std::set<QPDFObjGen> scanned;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (m_progress.cancelled())
            return Outcome::Cancelled;
        const int sourcePage = source.sourcePageFor(selected[i]);
        QPDFObjectHandle form = pageBackgroundForm(*described, importer, sourcePage, parts ? &*parts : nullptr, &forms);
        if (!form.isInitialized())
            return Outcome::Invalid;
        // Nor can its own transparency, which PDF/A-1 would not allow either.
        if (m_opaque && scanned.insert(form.getObjGen()).second && TransparencyScan::holdsTransparency(form))
            throw PdfaRefusal();
        const QSizeF size = importer.size(sourcePage);
        QPDFObjectHandle page = pages[size_t(selected[i])];
        const PdfMatrix m =
            BackgroundPlacement::sourceToUser(record, PdfPageGeometry::of(page), size.width(), size.height());
        // A painting for each source page shown: with thousands, every byte counts.
        paintFirst(page, form, state, m, &streams, parts.has_value());
        m_progress.report(i + 1, selected.size());
    }
    // Every form names all the pages imported, so a find on any page can keep them all:
    // in the settings they share (see pageBackgroundForm), which a cycle through N pages
    // would otherwise hold N times over.
    if (!forms.empty()) {
        source.describeIn(BackgroundForms::ourSettings(forms.begin()->second),
                          m_journal.makeIndirect(PdfPageSource::formList(importer.forms())));
    }
    return Outcome::Done;
}

QPDFObjectHandle BackgroundEditor::pageBackgroundForm(const BackgroundParams &record, PdfPageImporter &importer,
                                                      int sourcePage, const BackgroundForms::SharedParts *parts,
                                                      std::map<int, QPDFObjectHandle> *made)
{
    auto found = made->find(sourcePage);
    if (found != made->end())
        return found->second;
    QPDFObjectHandle page = importer.form(sourcePage);
    if (!page.isInitialized())
        return QPDFObjectHandle();
    if (parts) {
        m_forms.makeBackground(page, *parts);
        made->emplace(sourcePage, page);
        return page;
    }
    const QSizeF size = importer.size(sourcePage);
    QPDFObjectHandle form = m_forms.make(record, nullptr, size.width(), size.height(), page);
    // The settings are the same for every source page: the forms share one copy of them,
    // so that a background cycling through many pages does not hold them once a page.
    if (made->empty()) {
        form.getDict().replaceKey("/PieceInfo", m_journal.makeIndirect(form.getDict().getKey("/PieceInfo")));
    } else {
        form.getDict().replaceKey("/PieceInfo", made->begin()->second.getDict().getKey("/PieceInfo"));
    }
    made->emplace(sourcePage, form);
    return form;
}

BackgroundEditor::Outcome BackgroundEditor::remove(const std::vector<int> &selected, std::vector<int32_t> *changed)
{
    return BackgroundRemover(m_pdf, m_journal, m_scan, m_groups, m_progress).remove(selected, changed);
}
