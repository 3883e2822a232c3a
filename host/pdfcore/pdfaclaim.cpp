// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfaclaim.h"

#include "pdfcore/pdfstreamreader.h"

#include <QRegularExpression>

namespace {

// An XMP packet is a few KB; one of megabytes carries thumbnails, and the claim sits near
// its start.
constexpr size_t kMetadataLimit = size_t(4) << 20;

} // namespace

int PdfaClaim::partIn(const QByteArray &xmp)
{
    // pdfaid:part="1" (an attribute of the description) or <pdfaid:part>1</pdfaid:part>;
    // the prefix is the one the PDF/A identification schema names.
    static const QRegularExpression part(
        QStringLiteral("pdfaid:part\\s*(?:=\\s*[\"']\\s*(\\d+)\\s*[\"']|>\\s*(\\d+)\\s*<)"));
    const QRegularExpressionMatch match = part.match(QString::fromUtf8(xmp));
    if (!match.hasMatch())
        return 0;
    const QString digits = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return digits.toInt();
}

int PdfaClaim::partOf(QPDF &pdf)
{
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream())
        return 0;
    try {
        return partIn(PdfStreamReader::bytes(metadata, kMetadataLimit));
    } catch (const std::exception &) {
        return 0;
    }
}
