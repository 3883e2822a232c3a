// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <qpdf/QPDFObjectHandle.hh>

// Reads a stream's decoded data: all of it, or only its start, so that a long stream is
// neither inflated to its end nor copied when the start is all a caller looks at.
class PdfStreamReader
{
public:
    // All of the decoded data; qpdf may throw for a stream it cannot decode.
    static QByteArray bytes(QPDFObjectHandle stream);
    // The first `limit` decoded bytes, *complete set when that is all of it. Empty for a
    // stream qpdf cannot decode, which holds nothing we could remove either.
    static QByteArray start(QPDFObjectHandle stream, int limit, bool *complete);
};
