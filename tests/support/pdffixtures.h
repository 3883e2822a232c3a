// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector>

class QPDF;
class QPDFObjectHandle;

// Small PDF files made at test time, each showing one thing a test needs.
namespace PdfFixtures {

struct PageLayout
{
    QRectF mediaBox{0, 0, 612, 792};
    QRectF cropBox; // null: no CropBox
    int rotate = 0; // written as /Rotate when not 0
    // Content in default user space; /F1 (Helvetica) is in the resources. Empty: a
    // black 100 x 100 square with its lower left corner at the MediaBox's corner.
    QByteArray content;
};

// Writes a document built with qpdf as the fixtures are written: uncompressed, no object
// streams, the same /ID each time; false (and a warning) when qpdf refuses.
bool write(QPDF &pdf, const QString &path);

// A PDF of `pages` built with qpdf: uncompressed, no object streams.
bool writePages(const QString &path, const QVector<PageLayout> &pages);
// `count` A4-ish pages built with qpdf, each with the same black text line.
bool writeSimple(const QString &path, int count);
// Like writeSimple, but every page draws the same (shared) content stream.
bool writeSharedContent(const QString &path, int count);
// The same, with a branch `depth` levels of page-tree nodes deep after the first page,
// holding one more page.
bool writeSharedContentWithDeepBranch(const QString &path, int count, int depth);
// A copy of `in` encrypted with AES-256; `allowModify` gives the "modify contents" bit.
bool writeEncrypted(const QString &in, const QString &out, const QString &userPassword, const QString &ownerPassword,
                    bool allowModify);
// One page whose catalog has an AcroForm with /SigFlags `sigFlags`.
bool writeWithSigFlags(const QString &path, int sigFlags);
// A copy of `in` whose XMP metadata claims PDF/A part `part` (pdfaid:part), with an /Info
// dictionary; with `optionalContent`, a layer of its own in /OCProperties whose default
// and one other configuration have no /Name and an /AS.
bool writeWithPdfaClaim(const QString &in, const QString &out, int part, bool optionalContent);
// One page with no /Resources at all (nothing it draws needs one): a blue square near
// its lower left corner.
bool writeWithoutResources(const QString &path);
// A copy of `in` whose objects sit in object streams, with an xref stream (as qpdf
// --object-streams=generate writes it).
bool writeWithObjectStreams(const QString &in, const QString &out);
// One page of text whose catalog has a certification entry (/Perms /DocMDP) and whose
// signature field has a value; the signature itself is no real one.
bool writeCertified(const QString &path);
// A copy of `in` whose startxref points nowhere: qpdf rebuilds the table with a warning.
bool writeBrokenXref(const QString &in, const QString &out);
// A PDF header followed by bytes that hold no object: nothing to recover.
bool writeUnrecoverable(const QString &path);
// A text file.
bool writeNotPdf(const QString &path);
// Pages with a background in the widespread convention of other tools: the artifact at
// the start of the page content, one shared form with /OC and a DocSettings XML piece,
// painting `r g b` at `opacity`. Each page also has a black text line.
bool writeForeignColorBackground(const QString &path, int count, double r, double g, double b, double opacity,
                                 const QByteArray &settingsXml);
// The form of such a background, painting `r g b` over a w x h box, made in `pdf` with its
// group declared in the catalog; the caller places it on pages as /Fm0.
QPDFObjectHandle addForeignColorForm(QPDF &pdf, double r, double g, double b, double w, double h,
                                     const QByteArray &settingsXml);

// The decoded content streams of every page, in page order, for comparisons.
QVector<QByteArray> pageContents(const QString &path);
// The text pdftotext reads on page `page` (1-based), white space simplified.
QString pageText(const QString &path, int page);
// Runs `qpdf --check`; true when it reports neither errors nor warnings. *output gets its text.
bool qpdfCheck(const QString &path, QString *output = nullptr);

} // namespace PdfFixtures
