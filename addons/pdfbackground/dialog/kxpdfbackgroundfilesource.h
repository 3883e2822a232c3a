// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfbackgroundpdfpageloader.h"
#include "kxpdfbackgroundpictureloader.h"

class KxPdfBackGroundDlgForm;
struct BackgroundParams;
struct IPdfDocument;

// The settings dialog's File source: one open-file request for pictures and PDF files,
// and the chosen file into a record. A picture goes through KxPdfBackGroundPictureLoader,
// a PDF file through KxPdfBackGroundPdfPageLoader with its page from the page field; a
// further kind of file is one more loader beside them, picked in choose() and collect().
// Owns: both loaders and what they hold. Borrows: the dialog's form (the path field, the
// page field and its error label) for its whole life.
class KxPdfBackGroundFileSource
{
public:
    explicit KxPdfBackGroundFileSource(KxPdfBackGroundDlgForm &form) : m_form(form) {}

    enum class Chosen { Nothing, Picture, PdfFile };
    // Runs the open-file request and takes the file. Anything but a plain file is refused
    // before it is read; a refused picture, or a PDF file `document` (borrowed; may be
    // null) cannot use, is told and leaves the earlier choice and its path. A PDF file
    // shows the page field at page 1. The path field gets the path either way; a PDF
    // file's preview the caller asks for.
    Chosen choose(IPdfDocument *document);
    // The chosen file into `target` (not the found background's own picture, which the
    // caller keeps as it is). False when there is nothing to show: a lost picture or a
    // file the core refuses is told and forgotten, the path emptied; a page the PDF file
    // lacks is shown above the page field.
    bool collect(IPdfDocument *document, BackgroundParams *target);

    // Update mode: when the found background is one page of a PDF file on every page, the
    // page field shows that page, and another page is taken from the same file when it is
    // still there. A cycle or a repeated last page leaves the field away.
    void showFound(IPdfDocument *document, const BackgroundParams &found);
    // Whether the found background is kept as it is: the page field, if it shows the
    // found page, still names it.
    bool keepsFound() const;
    // The found background kept: what a changed page was refused with goes away.
    void keepFound();
    // The page field names a page the chosen PDF file lacks: OK must not go ahead.
    bool isPageRefused() const { return m_pageRefused; }
    bool hasPdfFile() const { return m_pdfPageLoader.hasFile(); }
    const QImage *picture() const { return m_pictureLoader.picture(); }
    void clear();

private:
    // Takes the PDF file at `path` once the core has taken its first page; false, told,
    // when it refuses the file.
    bool choosePdfFile(IPdfDocument *document, const QString &path);
    bool collectPicture(IPdfDocument *document, BackgroundParams *target);
    bool collectPdfPage(IPdfDocument *document, BackgroundParams *target);
    // Another page of the found background's file; a file gone or refused is shown above
    // the page field, and only the found page can then be kept.
    bool collectFoundFilePage(IPdfDocument *document, BackgroundParams *target);
    void showRefusal(const QString &message, const QString &detail = QString());
    void showPageField(bool shown);
    // Forgets the path quietly: this runs inside a preview request, which must not start another.
    void clearPath();

    KxPdfBackGroundDlgForm &m_form;
    KxPdfBackGroundPictureLoader m_pictureLoader;
    KxPdfBackGroundPdfPageLoader m_pdfPageLoader;
    bool m_pageRefused = false;
    int m_foundPage = 0; // the page field's found page; 0 without one (or once a file is chosen)
};
