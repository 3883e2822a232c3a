// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

struct BackgroundParams;
class BackgroundGroups;
class BackgroundPicture;
class PdfEditJournal;

// The Form XObject a background paints on every page that shows it: its content (a
// colour's rectangle, a picture, or an imported PDF page), its optional-content
// membership, and the page-piece entries that hold the settings (our own exact record and
// the XML of the widespread convention). Made here, recognised here and read back here.
class BackgroundForms
{
public:
    BackgroundForms(QPDF &pdf, PdfEditJournal &journal, BackgroundGroups &groups)
        : m_pdf(pdf), m_journal(journal), m_groups(groups)
    {
    }

    // Pictures made into forms from now on are embedded scaled down to fit `side` x `side`
    // pixels, proportions kept; 0 embeds them as they are.
    void setPictureSideLimit(int side) { m_pictureSideLimit = side; }
    // Forms made from now on hold no transparency and no optional content (a PDF/A-1
    // document): a record below full opacity is blended with white (PaperBlend), a
    // picture's alpha composed over white. The record keeps the opacity asked for.
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // A form of width x height that paints the record's colour, `picture`, or `pageForm`
    // (an imported PDF page) when that is given.
    QPDFObjectHandle make(const BackgroundParams &record, const BackgroundPicture *picture, double width, double height,
                          QPDFObjectHandle pageForm = QPDFObjectHandle());
    // What the forms of one background share when each is an imported PDF page of its own
    // (a cycle through a source's pages): one settings entry, one date, one membership,
    // so a form costs the file a few references beyond the page it draws.
    struct SharedParts
    {
        QPDFObjectHandle pieces;       // indirect /PieceInfo
        QPDFObjectHandle lastModified; // indirect date
        QPDFObjectHandle membership;   // null in a document without optional content
    };
    SharedParts makeSharedParts(const BackgroundParams &record);
    // Makes the imported page `pageForm` itself a background form of `parts`: no form of
    // our own around it, which with thousands of source pages would be thousands of
    // objects more. The keys change through the journal.
    void makeBackground(QPDFObjectHandle pageForm, const SharedParts &parts);
    // Whether `object` is a background form, ours or another tool's.
    static bool isBackgroundForm(QPDFObjectHandle object);
    // Our own settings dictionary in a form we made (null in another tool's).
    static QPDFObjectHandle ourSettings(QPDFObjectHandle form);
    // Fills *record from the form's settings (ours first, then the XML, else defaults) and
    // attaches the picture or PDF page it paints, as stored.
    void readRecord(QPDFObjectHandle form, BackgroundParams *record);

private:
    // The page-piece dictionary of a form painting `record`; *ours gets our own entry in it.
    QPDFObjectHandle makePieces(const BackgroundParams &record, QPDFObjectHandle *ours);
    // The image that paints `picture` in an opaque form at `opacity`; *decodeBefore gets
    // its /Decode before the blending (null for none), which the form keeps to read the
    // picture back as it was chosen.
    QPDFObjectHandle opaqueImage(const BackgroundPicture &picture, double opacity, QPDFObjectHandle *decodeBefore);

    QPDF &m_pdf;                // borrowed
    PdfEditJournal &m_journal;  // borrowed: every object made goes through it
    BackgroundGroups &m_groups; // borrowed
    int m_pictureSideLimit = 0;
    bool m_opaque = false;
};
