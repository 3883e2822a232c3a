// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/backgroundforms.h"
#include "pdfcore/backgroundgroups.h"
#include "pdfcore/backgroundoutcome.h"
#include "pdfcore/backgroundpagescan.h"
#include "pdfcore/backgroundprogress.h"
#include "pdfcore/pdfeditjournal.h"
#include "pdfcore/pdfmatrix.h"
#include "pdfcore/pdfpagegeometry.h"

#include "interfaces/iprogress.h"

#include <QString>

#include <qpdf/QPDF.hh>

#include <map>
#include <stdexcept>
#include <vector>

struct BackgroundParams;
class BackgroundPicture;
class PdfPageImporter;
class PdfPageWalk;
class PdfPageSource;

// Finds, adds and removes page backgrounds in a qpdf document, in the form described
// for the core: a Background artifact at the start of each page's content painting one
// shared form, whose page-piece entries hold the settings. The jobs are classes of their
// own: reading content streams (PdfStreamReader, BackgroundPageScan), optional content
// (BackgroundGroups), the forms (BackgroundForms) and the removal (BackgroundRemover);
// this class finds and paints. Every change goes through the journal, so the caller can
// roll back a cancelled or failed operation. qpdf may throw from any of these; the
// caller catches.
class BackgroundEditor
{
public:
    using Outcome = BackgroundOutcome;
    // A PDF page below full opacity, or with transparency of its own, for a document whose
    // PDF/A-1 claim allows none: its content cannot be blended with white as a colour or
    // a picture can.
    struct PdfaRefusal : std::runtime_error
    {
        PdfaRefusal() : std::runtime_error("PDF/A-1 allows no transparency") {}
    };

    BackgroundEditor(QPDF &pdf, PDFBackground::IProgress *progress);

    // The 0-based pages an operation works on, ascending, each once: `pages` when it is
    // not empty (out-of-range entries dropped), otherwise those the record's page
    // fields select (odd and even by 1-based page number).
    static std::vector<int> selectPages(const BackgroundParams &record, const std::vector<int32_t> &pages,
                                        int pageCount);

    // The longest side, in pixels, of the picture a preview embeds. The preview shows
    // a page at about 224x316 pixels, a few times that on a high-density screen; a
    // picture larger than this would only cost time to write and decode on every
    // refresh. The placement keeps using the picture's own size.
    static constexpr int kPreviewPictureSide = 1024;

    // Pictures added from now on are embedded scaled down to fit `side` x `side`
    // pixels, proportions kept; 0 (the default) embeds them as they are.
    void setPictureSideLimit(int side) { m_forms.setPictureSideLimit(side); }

    // The file the document was read from: a PDF page source naming it is the document
    // itself, whose pages are copied rather than imported.
    void setDocumentPath(const QString &path) { m_documentPath = path; }

    // Reports progress of the next operation as the part from..to of 0..100.
    void setProgressRange(int from, int to) { m_progress.setRange(from, to); }

    // Fills *record (and attaches the picture) from the first page with a background.
    Outcome find(BackgroundParams *record);
    // The same, reading pages through `walk` only up to that page.
    Outcome find(BackgroundParams *record, PdfPageWalk &walk);
    Outcome add(const BackgroundParams &record, const std::vector<int> &pages);
    // *changed gets the pages whose content changed.
    Outcome remove(const std::vector<int> &pages, std::vector<int32_t> *changed);

    PdfEditJournal &journal() { return m_journal; }

private:
    // Fills *record from `page` (with `resources`) when it shows a background.
    bool readPage(QPDFObjectHandle page, QPDFObjectHandle resources, BackgroundParams *record);
    // The page a shared colour form takes its size from: the first selected one with a
    // box of its own (else the first, at the default size).
    static PdfPageGeometry modelPage(const std::vector<QPDFObjectHandle> &pages, const std::vector<int> &selected);
    QPDFObjectHandle makeOpacityState(const BackgroundParams &record);
    // Paints `form` through `state` with `m` first on `page`; pages with the same painting
    // share one stream of `streams`. `bareIdentity`: an identity `m` is not written.
    void paintFirst(QPDFObjectHandle page, QPDFObjectHandle form, QPDFObjectHandle state, const PdfMatrix &m,
                    std::map<std::string, QPDFObjectHandle> *streams, bool bareIdentity = false);
    Outcome addPageSource(const BackgroundParams &record, PdfPageSource &source, const std::vector<int> &pages);
    // The background form that paints source page `sourcePage`, one per source page: the
    // imported page itself with `parts`, else a form of our own painting it.
    QPDFObjectHandle pageBackgroundForm(const BackgroundParams &record, PdfPageImporter &importer, int sourcePage,
                                        const BackgroundForms::SharedParts *parts,
                                        std::map<int, QPDFObjectHandle> *made);
    std::string placeResource(QPDFObjectHandle resources, const char *category, const char *prefix,
                              QPDFObjectHandle object);

    QPDF &m_pdf;
    BackgroundProgress m_progress;
    QString m_documentPath;
    PdfEditJournal m_journal;
    // What placeResource() put in an indirect resource dictionary, by the dictionary and
    // the category: the name of each object placed, and the number to try next.
    struct PlacedNames
    {
        std::map<QPDFObjGen, std::string> names;
        int next = 0;
    };
    std::map<std::pair<QPDFObjGen, std::string>, PlacedNames> m_placed;
    BackgroundPageScan m_scan;
    BackgroundGroups m_groups; // made after the journal it writes through
    BackgroundForms m_forms;   // made after the groups it uses
    bool m_opaque;             // the document may hold no transparency (PdfaClaim)
};
