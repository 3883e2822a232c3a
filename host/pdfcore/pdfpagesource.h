// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"
#include "base/kstatus.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <mutex>

class PdfDocument;
class QPDF;

// A page (or, page by page, the pages) of another PDF file that a background shows: a
// letterhead, stationery, a printed form. A record's imageData holds one as its handle,
// like a picture. The file is opened once, with the same refusals and repairs as a
// document; the pages are handed to a PdfPageImporter as forms of the source's own. A
// source found in a document also knows the forms that document paints already, so an
// update that keeps it paints those again without the file. Handles are registered, so
// destroying one the core did not make does no harm. Every member locks the source, so
// workers may share one handle.
class PdfPageSource
{
public:
    // Which source page a document page shows; the values are those the record keeps.
    enum class Mapping : uint32_t {
        OnePage = 0,   // the chosen page on every page
        Cycle = 1,     // page i shows source page i, starting again after the last
        RepeatLast = 2 // page i shows source page i, the last one for all pages after it
    };
    // An unknown stored value counts as one page.
    static Mapping mappingFrom(uint32_t value);

    // Opens `path` as a background of `page` (1-based, used with OnePage). Null with a
    // readable *errorMessage when the file is not a PDF, needs a password, is damaged
    // beyond repair or has no such page; a file qpdf repaired opens, with *warnings.
    // *status (when given) tells which: E_BOUNDS no such page, E_ACCESSDENIED a password,
    // E_INVALIDARG anything else.
    static PdfPageSource *open(const QString &path, int page, Mapping mapping, QString *errorMessage,
                               QStringList *warnings, HRESULT *status = nullptr);
    // The source a background form of `pdf` describes in its settings dictionary
    // `settings` (see describeIn); null when it names none. `pieces` is the form's
    // page-piece dictionary: imported pages that are background forms themselves carry
    // that very one.
    static PdfPageSource *fromDocument(QPDF &pdf, QPDFObjectHandle settings,
                                       QPDFObjectHandle pieces = QPDFObjectHandle());
    // The source behind a handle, or null for a handle that is not a live source.
    static PdfPageSource *fromHandle(void *handle);
    static void destroy(void *handle);

    QString filePath() const { return m_path; } // absolute
    int page() const { return m_page; }
    Mapping mapping() const { return m_mapping; }
    int pageCount() const { return m_pageCount; }

    // The 0-based source page that 0-based document page `targetPage` shows.
    int sourcePageFor(int targetPage) const;
    static int sourcePageFor(int targetPage, int pageCount, Mapping mapping, int chosenPage);

    // Source page `sourcePage` (0-based) as its reader sees it: the visible box, /Rotate
    // applied. The file is opened if it is not yet; an empty size when it cannot be.
    QSizeF pageSize(int sourcePage);

    // Writes the file, page, mapping and `formList` (made by formList()) into a
    // background form's settings dictionary. Every form of one background is given the
    // same list, made indirect once, so the file holds it once.
    void describeIn(QPDFObjectHandle settings, QPDFObjectHandle formList) const;
    // The imported form of each source page (by 0-based page, null where none) as the
    // array describeIn() writes.
    static QPDFObjectHandle formList(const std::map<int, QPDFObjectHandle> &forms);
    // The form `target` already paints for source page `sourcePage`, when this source was
    // found in `target`; otherwise null.
    QPDFObjectHandle storedForm(QPDF &target, int sourcePage) const;

    // A form in the source's own document that draws source page `sourcePage` upright,
    // its visible box at (0,0)-(pageSize), annotations left out. Made once per page, so
    // that copying it again into the same document gives the same copy. The file is
    // opened if it is not yet; null when it cannot be (or has fewer pages by now).
    QPDFObjectHandle pageForm(int sourcePage);
    // A form, in `page`'s own document, that draws the page as its reader sees it: the
    // visible box at (0,0)-(view size), /Rotate turned; its content is the page's as it
    // is now, decoded within PdfStreamReader::contentLimit() (TooLarge beyond).
    static QPDFObjectHandle uprightForm(QPDFObjectHandle page);
    // Held while copying from pageForm()'s document.
    std::recursive_mutex &mutex() const { return m_mutex; }

private:
    PdfPageSource() = default;
    ~PdfPageSource();
    static PdfPageSource *registered(PdfPageSource *source);
    void adopt(ComPtr<PdfDocument> document);
    bool ensureOpen();

    mutable std::recursive_mutex m_mutex;
    ComPtr<PdfDocument> m_document; // owned reference, null until needed for a found source
    bool m_openFailed = false;
    QString m_path;
    int m_page = 1;
    Mapping m_mapping = Mapping::OnePage;
    int m_pageCount = 0;
    std::map<int, QPDFObjectHandle> m_forms; // in m_document, by 0-based source page
    unsigned long long m_origin = 0;         // the document a found source was found in
    std::map<int, QPDFObjGen> m_stored;      // the forms it paints, by 0-based source page
    QPDFObjGen m_storedPieces;               // the pieces of the forms it was found in, when indirect
};
