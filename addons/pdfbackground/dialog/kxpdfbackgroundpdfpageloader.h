// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "base/kunknown.h"

struct BackgroundParams;
struct IPdfDocument;

// The PDF page source of the settings dialog, beside the picture source: a PDF file the
// File source's open-file request chose (its filter entry after the pictures'), and the
// page of it the page field names. The core opens the file each time a page goes to it,
// so what it refuses (a page the file does not have, a password, damage) is told then.
// Owns: the chosen file's path. Borrows: the document and record handed to attachTo().
class KxPdfBackGroundPdfPageLoader
{
public:
    // Whether the file at `path` is a PDF: a plain file that starts with a PDF header
    // (white space before it allowed) and that no picture reader takes, whatever its name.
    static bool isPdf(const QString &path);
    // Whether `head`, the first bytes of a file, start with a PDF header.
    static bool startsWithPdfHeader(const QByteArray &head);
    // The open-file request's filter entry for PDF files, translated.
    static QString filterEntry();

    void load(const QString &path) { m_path = path; }
    bool hasFile() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    void clear() { m_path.clear(); }

    // Hands page `page` (1-based) of the chosen file to the core into `record`, which then
    // shows it (SourceTypePdfPage). E_BOUNDS: the file has no such page; another failure: the
    // core cannot use the file. *message says why, in the dialog's words.
    HRESULT attachTo(IPdfDocument *document, BackgroundParams *record, int page, QString *message) const;

    // Takes the file of the PDF page `found` shows (a background found in the document)
    // as the chosen one, and puts its page (1-based) into *page. False, the choice as it
    // was, when `found` shows no PDF page or not one page on every page: a cycle through
    // the file's pages or its last page repeated has no single page to name.
    bool loadFound(IPdfDocument *document, const BackgroundParams &found, int *page);
    // Whether the chosen file is still there to be opened again: a regular file.
    bool isFileThere() const;

private:
    QString m_path;
};
