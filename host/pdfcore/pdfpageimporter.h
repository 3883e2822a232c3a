// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>

#include <qpdf/QPDF.hh>

#include <map>

class PdfPageSource;

// Brings the pages of a PdfPageSource into one document as Form XObjects, each source
// page once however many pages show it: its content, fonts, images and other resources
// come along, its annotations do not. A source that is the document itself gives copies
// of the document's own pages, sharing their resources; a source found in the document
// gives the forms the document paints already. qpdf may throw; the caller catches.
class PdfPageImporter
{
public:
    // Both borrowed, for the importer's lifetime. `sourceIsTarget`: the source is the file
    // `target` was read from, and its pages are taken from `target` as it is now.
    PdfPageImporter(QPDF &target, PdfPageSource &source, bool sourceIsTarget);

    // The form in `target` that draws source page `sourcePage` (0-based) upright, its
    // visible box at (0,0)-(size(sourcePage)) of the form's space; null when the source
    // cannot give that page (a found source whose file is gone).
    QPDFObjectHandle form(int sourcePage);
    // The size of form(sourcePage) as it is drawn; empty without a form.
    QSizeF size(int sourcePage);
    // Every form handed out so far, by 0-based source page.
    const std::map<int, QPDFObjectHandle> &forms() const { return m_forms; }

private:
    QPDFObjectHandle copyOfOwnPage(int page);

    QPDF &m_target;
    PdfPageSource &m_source;
    bool m_sourceIsTarget;
    std::map<int, QPDFObjectHandle> m_forms; // by 0-based source page
};
