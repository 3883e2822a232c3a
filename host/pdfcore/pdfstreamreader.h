// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <stdexcept>
#include <string>

// Reads a stream's decoded data: all of it, or only its start, so that a long stream is
// neither inflated to its end nor copied when the start is all a caller looks at. Never
// more than asked for: a few KB of Flate can inflate to gigabytes, nested filters to
// more. What needs all of a stream gives a limit and gets TooLarge once the data passes
// it, decoding stopped there. qpdf is told to stay quiet: a stop is not damage.
class PdfStreamReader
{
public:
    // The stream decodes to more than the reader was allowed to keep.
    struct TooLarge : std::runtime_error
    {
        explicit TooLarge(size_t limit);
    };

    // The most a content stream (of a page, of a form, of a page imported as a form) may
    // decode to; no page we put a background under needs more.
    static constexpr size_t kContentLimit = size_t(256) << 20;
    // The limit in force: kContentLimit unless a fuzz program lowers it, so that the
    // memory an input may cost it stays near its own size.
    static size_t contentLimit();
    static void setContentLimit(size_t bytes);

    // All of the decoded data, at most contentLimit() or `limit` bytes (TooLarge beyond);
    // qpdf's exception for a stream it cannot decode.
    static QByteArray bytes(QPDFObjectHandle stream);
    static QByteArray bytes(QPDFObjectHandle stream, size_t limit);
    // The same at any decode level (qpdf_dl_all undoes picture filters too).
    static std::string decoded(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level);
    // The first `limit` bytes decoded at `level`, all of them when fewer; decoding stops
    // there. Throws when the filters cannot be undone, or the data is damaged before that.
    static std::string decodedStart(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level);
    // qpdf's writer decodes a stream under several filters to compress it once: a few
    // KB of nested Flate would decode for minutes or hours. Each stream of `pdf` under
    // more than one filter that decodes past contentLimit() is written as it is stored.
    static void keepNestedBombsAsStored(QPDF &pdf);
    // The first `limit` decoded bytes, *complete set when that is all of it. Empty for a
    // stream qpdf cannot decode, which holds nothing we could remove either.
    static QByteArray start(QPDFObjectHandle stream, int limit, bool *complete);
};
