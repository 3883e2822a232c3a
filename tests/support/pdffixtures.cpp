// SPDX-License-Identifier: GPL-3.0-or-later
#define POINTERHOLDER_TRANSITION 4
#include "support/pdffixtures.h"

#include <QFile>
#include <QProcess>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfFixtures {

namespace {

// Builds small test documents in memory with qpdf and saves them. The private helpers here make
// single parts (boxes, a font, a page dictionary), the writers below combine them with whatever
// catalog entries a case needs, and most end in write(), which turns an exception from saving into
// a warning and false. Writers that copy an existing file, or that need other output settings,
// have their own try block or writer, and three write raw bytes without qpdf. The readers at the
// end let a test look at a result through qpdf or through command line tools.
QPDFObjectHandle rect(const QRectF &r)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
}

// The font is an indirect object, so that many pages can refer to one copy. Helvetica is a
// standard PDF font, so nothing is embedded.
QPDFObjectHandle helvetica(QPDF &pdf)
{
    return pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// Builds the page but leaves it out of the page tree: the caller either hands it to addPage or
// sets /Parent and /Kids itself. `font` has to belong to the same `pdf`, and content streams reach
// it as /F1.
QPDFObjectHandle newPage(QPDF &pdf, const PageLayout &layout, QPDFObjectHandle font, QPDFObjectHandle contents)
{
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", rect(layout.mediaBox));
    // A null QRectF has zero width and height, which is the default of PageLayout::cropBox, so the
    // key appears only when a layout asks for it.
    if (!layout.cropBox.isNull())
        page.replaceKey("/CropBox", rect(layout.cropBox));
    if (layout.rotate)
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(layout.rotate));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", contents);
    return pdf.makeIndirectObject(page);
}

// PDF's y axis points up, so QRectF's top(), the smaller y, is the lower edge of the box. A
// MediaBox starting at 10, 20 gives "0 0 0 rg 10 20 100 100 re f".
QByteArray defaultContent(const PageLayout &layout)
{
    return QByteArray("0 0 0 rg ") + QByteArray::number(layout.mediaBox.left()) + ' '
           + QByteArray::number(layout.mediaBox.top()) + " 100 100 re f";
}

// Sets 36 point text at 72, 700, inside the default 612 x 792 page. It names /F1, so it draws only
// on pages whose resources carry that font, as those from newPage do.
const QByteArray kTextLine = "BT /F1 36 Tf 72 700 Td (Hello fixtures) Tj ET";

// `count` pages of one line of text, all drawing the same content stream; the font and
// that stream are handed back for pages added after them.
void addSharedContentPages(QPDF &pdf, int count, QPDFObjectHandle *font, QPDFObjectHandle *shared)
{
    *font = helvetica(pdf);
    *shared = pdf.newStream(kTextLine.toStdString());
    QPDFPageDocumentHelper helper(pdf);
    // False appends at the end, which keeps the pages in the order they are made.
    for (int i = 0; i < count; ++i)
        helper.addPage(QPDFPageObjectHelper(newPage(pdf, PageLayout(), *font, *shared)), false);
}

} // namespace

// The try block covers the saving alone. Whatever a caller does to the document before this call
// needs a handler of its own if it can throw, as the functions that open an input file have.
bool write(QPDF &pdf, const QString &path)
{
    try {
        const QByteArray fileName = QFile::encodeName(path); // the writer keeps the pointer
        QPDFWriter writer(pdf, fileName.constData());
        // Plain objects and uncompressed streams let a test search the file's bytes directly, and
        // the static ID removes a value that would otherwise differ between runs. All of this must
        // be set before write().
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setCompressStreams(false);
        writer.setStaticID(true);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        qWarning("fixture %s: %s", qPrintable(path), e.what());
        return false;
    }
}

bool writePages(const QString &path, const QVector<PageLayout> &pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = helvetica(pdf);
    QPDFPageDocumentHelper helper(pdf);
    for (const PageLayout &layout : pages) {
        // An empty content means the default square, so a page that draws nothing needs a content
        // such as a single space.
        const QByteArray content = layout.content.isEmpty() ? defaultContent(layout) : layout.content;
        QPDFObjectHandle stream = pdf.newStream(content.toStdString());
        helper.addPage(QPDFPageObjectHelper(newPage(pdf, layout, font, stream)), false);
    }
    return write(pdf, path);
}

// Every page gets a stream of its own with equal bytes, because writePages makes one per layout.
// That is the difference from writeSharedContent, where the pages refer to one stream object.
bool writeSimple(const QString &path, int count)
{
    QVector<PageLayout> pages(count);
    for (PageLayout &p : pages)
        p.content = kTextLine;
    return writePages(path, pages);
}

bool writeSharedContent(const QString &path, int count)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font;
    QPDFObjectHandle shared;
    addSharedContentPages(pdf, count, &font, &shared);
    return write(pdf, path);
}

// Links the branch by hand, node by node. With count 3 and depth 2 the root's /Kids become page,
// branch, page, page; the branch holds one inner node, and that node holds the extra page. With
// depth 0 the loop does nothing and the page is appended directly to the root.
bool writeSharedContentWithDeepBranch(const QString &path, int count, int depth)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font;
    QPDFObjectHandle shared;
    addSharedContentPages(pdf, count, &font, &shared);
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle node = root;
    for (int level = 0; level < depth; ++level) {
        // /Count is the number of leaf pages below a node, not of its direct children, so it is 1
        // at each level of the branch.
        QPDFObjectHandle below = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
        below.replaceKey("/Kids", QPDFObjectHandle::newArray());
        below.replaceKey("/Parent", node);
        // Only the first level hangs from the root, at index 1, just after the first page; `count`
        // therefore has to be at least 1. Deeper levels are the sole child of the node above.
        if (node.isSameObjectAs(root))
            root.getKey("/Kids").insertItem(1, below);
        else
            node.getKey("/Kids").appendItem(below);
        node = below;
    }
    // The extra page reuses the font and the shared stream, so its content is the same object the
    // other pages draw.
    QPDFObjectHandle page = newPage(pdf, PageLayout(), font, shared);
    page.replaceKey("/Parent", node);
    node.getKey("/Kids").appendItem(page);
    // The root was counted when it held only the first `count` pages. Kids inserted by hand do not
    // update it, and a stale value would hide a page from readers that trust /Count.
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(count + 1));
    return write(pdf, path);
}

// Uses its own writer, since write() has no place for encryption settings. The static ID is not
// set here, so two runs need not give equal bytes.
bool writeEncrypted(const QString &in, const QString &out, const QString &userPassword, const QString &ownerPassword,
                    bool allowModify)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(in).constData());
        const QByteArray fileName = QFile::encodeName(out); // the writer keeps the pointer
        QPDFWriter writer(pdf, fileName.constData());
        // The flags are positional: accessibility, extraction, assembly, annotation with forms,
        // and form filling are all granted, then comes the one that varies, then full printing and
        // encrypted metadata. A test can thus put a difference down to `allowModify`.
        writer.setR6EncryptionParameters(userPassword.toUtf8().constData(), ownerPassword.toUtf8().constData(), true,
                                         true, true, true, true, allowModify, qpdf_r3p_full, true);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        qWarning("fixture %s: %s", qPrintable(out), e.what());
        return false;
    }
}

// /Fields stays empty, so the flags are the only sign of a signature; no signature field or value
// backs them up.
bool writeWithSigFlags(const QString &path, int sigFlags)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper(pdf).addPage(
        QPDFPageObjectHelper(newPage(pdf, PageLayout(), helvetica(pdf), pdf.newStream(kTextLine.toStdString()))),
        false);
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray());
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(sigFlags));
    pdf.getRoot().replaceKey("/AcroForm", form);
    return write(pdf, path);
}

// Replaces the catalog's /Metadata and the trailer's /Info, so whatever `in` held there is not
// carried over. The claim is text only: nothing else in the file is changed to conform to PDF/A.
bool writeWithPdfaClaim(const QString &in, const QString &out, int part, bool optionalContent)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(in).constData());
        // The claim one way for part 1 (an attribute), the other for any other part (an
        // element): both are read.
        const std::string claim = part == 1 ? " pdfaid:part=\"1\" pdfaid:conformance=\"B\">"
                                            : ">\n<pdfaid:part>" + std::to_string(part)
                                                  + "</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>";
        const std::string xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                                "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                                "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""
                                + claim + "\n</rdf:Description>\n</rdf:RDF>\n<?xpacket end=\"w\"?>";
        QPDFObjectHandle metadata = pdf.newStream(xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                                 "<< /Producer (fixture) /ModDate (D:20200102030405Z) >>")));
        if (optionalContent) {
            QPDFObjectHandle layer = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Layer) >>"));
            QPDFObjectHandle properties = QPDFObjectHandle::parse(
                "<< /D << /AS [ << /Event /View /Category [ /Zoom ] >> ] >> /Configs [ << /AS [ ] >> ] >>");
            // Makes a new array at each use, so the four places that list the layer do not share
            // one direct array; only the indirect layer object is common to them.
            auto layers = [&] { return QPDFObjectHandle::newArray({layer}); };
            properties.replaceKey("/OCGs", layers());
            // The layer is on in the default configuration and off in the alternative one, so the
            // two can be told apart. The handles from getKey and getArrayItem refer to the parts
            // inside `properties`, so these edits change it in place.
            properties.getKey("/D").replaceKey("/ON", layers());
            properties.getKey("/D").getKey("/AS").getArrayItem(0).replaceKey("/OCGs", layers());
            properties.getKey("/Configs").getArrayItem(0).replaceKey("/OFF", layers());
            pdf.getRoot().replaceKey("/OCProperties", properties);
        }
        return write(pdf, out);
    } catch (const std::exception &e) {
        qWarning("fixture %s: %s", qPrintable(out), e.what());
        return false;
    }
}

// Builds the page by hand because newPage adds /Resources every time.
bool writeWithoutResources(const QString &path)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 400, 400)));
    page.replaceKey("/Contents", pdf.newStream("0 0 1 rg 20 20 60 60 re f"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return write(pdf, path);
}

// Needs its own writer because write() turns object streams off. Objects inside such streams can
// be located only through a cross-reference stream, so the output has no classic table for them.
bool writeWithObjectStreams(const QString &in, const QString &out)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(in).constData());
        const QByteArray fileName = QFile::encodeName(out);
        QPDFWriter writer(pdf, fileName.constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setStaticID(true);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        qWarning("fixture %s: %s", qPrintable(out), e.what());
        return false;
    }
}

// The field has no widget and no place on the page, so the certification shows only in the
// document's structure.
bool writeCertified(const QString &path)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper(pdf).addPage(
        QPDFPageObjectHelper(newPage(pdf, PageLayout(), helvetica(pdf), pdf.newStream(kTextLine.toStdString()))),
        false);
    QPDFObjectHandle signature = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <00> "
        "/Reference [ << /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type /TransformParams /P 2 "
        "/V /1.2 >> >> ] >>"));
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Sig /T (Certification) >>"));
    // The field's /V and /Perms /DocMDP refer to the same indirect object, so code that follows
    // either path arrives at one signature dictionary.
    field.replaceKey("/V", signature);
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    // 3 sets both flag bits: signatures exist (1) and the file should only be appended to (2).
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
    pdf.getRoot().replaceKey("/AcroForm", form);
    QPDFObjectHandle perms = QPDFObjectHandle::newDictionary();
    perms.replaceKey("/DocMDP", signature);
    pdf.getRoot().replaceKey("/Perms", perms);
    return write(pdf, path);
}

// Works on raw bytes, since saving through qpdf would write a correct offset again. Failures give
// false without a warning.
bool writeBrokenXref(const QString &in, const QString &out)
{
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    // Takes the last occurrence, because a file with incremental updates has several and readers
    // start from the final one.
    const int at = bytes.lastIndexOf("startxref");
    if (at < 0)
        return false;
    const int end = bytes.indexOf("%%EOF", at);
    // Turns "startxref 1234 %%EOF" into "startxref 999999 %%EOF", with the line breaks kept. The
    // offset lies beyond the end of any input shorter than that, so `in` should be small.
    bytes.replace(at, end - at, "startxref\n999999\n");
    QFile target(out);
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
}

bool writeUnrecoverable(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\nthis is where the objects were\n") > 0;
}

bool writeNotPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("Dear reader,\nthis is a letter, not a PDF.\n") > 0;
}

// Replaces the catalog's /OCProperties as a whole, so call it once per document: a second call
// would drop the first group from the declaration. The returned stream belongs to `pdf` and can be
// placed on many pages.
QPDFObjectHandle addForeignColorForm(QPDF &pdf, double r, double g, double b, double w, double h,
                                     const QByteArray &settingsXml)
{
    QPDFObjectHandle ocg = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /OCG /Name (Background) /Usage << /PageElement << /Subtype /BG >> "
                                "/View << /ViewState /ON >> /Print << /PrintState /ON >> >> >>"));
    // The form points to a membership dictionary, which in turn names the group, so code looking
    // for the layer has to follow one step more than with a direct /OC reference.
    QPDFObjectHandle ocmd = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCMD >>"));
    ocmd.replaceKey("/OCGs", ocg);
    QPDFObjectHandle ocProperties = QPDFObjectHandle::parse("<< /D << /ON [] /Order [] /RBGroups [] >> >>");
    ocProperties.replaceKey("/OCGs", QPDFObjectHandle::newArray({ocg}));
    ocProperties.getKey("/D").replaceKey("/ON", QPDFObjectHandle::newArray({ocg}));
    ocProperties.getKey("/D").replaceKey("/Order", QPDFObjectHandle::newArray({ocg}));
    pdf.getRoot().replaceKey("/OCProperties", ocProperties);

    // Orange over a default page gives "1 0.5 0 rg 0 0 612 792 re f". QByteArray::number changes
    // to exponent form for nonzero values below 0.0001, which PDF syntax does not have, so pass
    // plain values.
    const QByteArray formContent = QByteArray::number(r) + ' ' + QByteArray::number(g) + ' ' + QByteArray::number(b)
                                   + " rg 0 0 " + QByteArray::number(w) + ' ' + QByteArray::number(h) + " re f";
    QPDFObjectHandle form = pdf.newStream(formContent.toStdString());
    QPDFObjectHandle formDict = form.getDict();
    formDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    formDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    formDict.replaceKey("/BBox", rect(QRectF(0, 0, w, h)));
    formDict.replaceKey("/OC", ocmd);
    formDict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle compound = QPDFObjectHandle::parse("<< /LastModified (D:20240101120000Z) /Private /Background >>");
    // An empty `settingsXml` leaves the key out altogether, which gives a background without its
    // settings piece.
    if (!settingsXml.isEmpty())
        compound.replaceKey("/DocSettings", pdf.newStream(settingsXml.toStdString()));
    QPDFObjectHandle pieceInfo = QPDFObjectHandle::newDictionary();
    pieceInfo.replaceKey("/ADBE_CompoundType", compound);
    formDict.replaceKey("/PieceInfo", pieceInfo);
    return form;
}

bool writeForeignColorBackground(const QString &path, int count, double r, double g, double b, double opacity,
                                 const QByteArray &settingsXml)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = helvetica(pdf);
    const PageLayout layout;
    // The form and the graphics state are made once and all pages refer to them; only the content
    // streams are separate.
    QPDFObjectHandle form =
        addForeignColorForm(pdf, r, g, b, layout.mediaBox.width(), layout.mediaBox.height(), settingsXml);

    QPDFObjectHandle gs = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /ExtGState >>"));
    // /ca applies to fills, which is what the form paints, and /CA to strokes. Three decimals are
    // kept, so 0.12345 is written as 0.123.
    gs.replaceKey("/CA", QPDFObjectHandle::newReal(opacity, 3));
    gs.replaceKey("/ca", QPDFObjectHandle::newReal(opacity, 3));

    QPDFPageDocumentHelper helper(pdf);
    for (int i = 0; i < count; ++i) {
        // The artifact sits inside the page's own (single) content stream, as such
        // tools write it, with the page's text after it.
        const QByteArray content = "/Artifact <</Subtype /Background /Type /Pagination>> BDC q /GS0 gs "
                                   "1 0 0 1 0 0 cm /Fm0 Do Q EMC\n"
                                   + kTextLine;
        QPDFObjectHandle page = newPage(pdf, layout, font, pdf.newStream(content.toStdString()));
        QPDFObjectHandle resources = page.getKey("/Resources");
        resources.replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
        resources.getKey("/XObject").replaceKey("/Fm0", form);
        resources.replaceKey("/ExtGState", QPDFObjectHandle::parse("<< >>"));
        resources.getKey("/ExtGState").replaceKey("/GS0", gs);
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    return write(pdf, path);
}

// On an exception the pages read so far are returned, so a short or empty list can mean a failure;
// compare its size with the expected page count. A page with one unreadable stream is not added at
// all.
QVector<QByteArray> pageContents(const QString &path)
{
    QVector<QByteArray> out;
    try {
        QPDF pdf;
        // Set before the file is opened, so that warnings from repairing a damaged file are
        // silenced too.
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QByteArray all;
            for (QPDFObjectHandle &stream : page.getPageContents()) {
                std::shared_ptr<Buffer> data = stream.getStreamData();
                all.append(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
                // Streams of one page are parsed as if joined, and the line break stops the last
                // token of one from running into the first of the next. A single stream gets it as
                // well.
                all.append('\n');
            }
            out.append(all);
        }
    } catch (const std::exception &e) {
        qWarning("pageContents %s: %s", qPrintable(path), e.what());
    }
    return out;
}

// Needs the qpdf program in the search path. If it cannot start, or takes more than two minutes,
// the result is false and *output is left untouched.
bool qpdfCheck(const QString &path, QString *output)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!qpdf.waitForFinished(120000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(qpdf.readAllStandardOutput() + qpdf.readAllStandardError());
    // 0 only: warnings (exit code 3) count as a failure too.
    return qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// An empty result can mean a page without text or a pdftotext that did not run, so a test for
// missing text should first see some text found. The form feed that ends a page counts as white
// space and is removed.
QString pageText(const QString &path, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace PdfFixtures
