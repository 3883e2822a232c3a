// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfstreamreader.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

namespace {

// Keeps the first `limit` decoded bytes of a stream and then stops reading it. It is
// given the stream's data as stored (qpdf decrypts it) and inflates Flate itself: a stop
// inside qpdf's own filters would be recorded as damage.
class StreamStartSink final : public Pipeline
{
public:
    struct Enough : std::runtime_error
    {
        Enough() : std::runtime_error("enough of the stream's start") {}
    };

    StreamStartSink(int limit, bool inflate) : Pipeline("stream start", nullptr), m_limit(limit), m_inflate(inflate)
    {
        m_bytes.reserve(limit);
        if (m_inflate && inflateInit(&m_zlib) != Z_OK)
            throw std::bad_alloc();
    }
    ~StreamStartSink() override
    {
        if (m_inflate)
            inflateEnd(&m_zlib);
    }

    void write(unsigned char const *data, size_t len) override
    {
        if (m_ended)
            return;
        if (!m_inflate) {
            keep(reinterpret_cast<const char *>(data), len);
            return;
        }
        char out[4096];
        m_zlib.next_in = const_cast<unsigned char *>(data);
        m_zlib.avail_in = uInt(len);
        while (m_zlib.avail_in > 0 && !m_ended) {
            m_zlib.next_out = reinterpret_cast<Bytef *>(out);
            m_zlib.avail_out = sizeof out;
            const int status = inflate(&m_zlib, Z_NO_FLUSH);
            keep(out, sizeof out - m_zlib.avail_out);
            if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR))
                m_ended = true; // the end, or damage: what came before is the content
        }
    }
    void finish() override {}

    const QByteArray &bytes() const { return m_bytes; }
    bool truncated() const { return m_truncated; }

private:
    void keep(const char *data, size_t len)
    {
        const size_t room = size_t(m_limit - m_bytes.size());
        m_bytes.append(data, int(std::min(room, len)));
        if (len > room) {
            m_truncated = true;
            // qpdf stops piping and, told to stay quiet, reports no damage.
            throw Enough();
        }
    }

    int m_limit;
    bool m_inflate;
    z_stream m_zlib{};
    QByteArray m_bytes;
    bool m_truncated = false;
    bool m_ended = false;
};

// How the stream's data is stored: as it is (false) or as plain Flate (true). Other
// filters, or Flate with a predictor, we leave to qpdf.
bool plainOrFlate(QPDFObjectHandle dict, bool *flate)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    else if (filter.isArray() && filter.getArrayNItems() == 0)
        filter = QPDFObjectHandle::newNull();
    if (filter.isNull()) {
        *flate = false;
        return true;
    }
    if (!filter.isName() || (filter.getName() != "/FlateDecode" && filter.getName() != "/Fl"))
        return false;
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    if (parms.isArray() && parms.getArrayNItems() == 1)
        parms = parms.getArrayItem(0);
    if (parms.isDictionary()) {
        QPDFObjectHandle predictor = parms.getKey("/Predictor");
        if (predictor.isInteger() && predictor.getIntValue() > 1)
            return false;
    } else if (!parms.isNull() && !(parms.isArray() && parms.getArrayNItems() == 0)) {
        return false;
    }
    *flate = true;
    return true;
}

// Keeps what qpdf's filters give it up to a limit, then ends the piping by throwing.
class LimitedSink final : public Pipeline
{
public:
    struct Full : std::runtime_error
    {
        Full() : std::runtime_error("limit reached") {}
    };

    explicit LimitedSink(size_t limit) : Pipeline("bounded stream", nullptr), m_limit(limit) {}

    void write(unsigned char const *data, size_t len) override
    {
        const size_t room = m_limit - m_bytes.size();
        try {
            m_bytes.append(reinterpret_cast<const char *>(data), std::min(room, len));
        } catch (const std::bad_alloc &) {
            // qpdf takes any exception of a pipeline for damage; this one is reported as what it is.
            m_outOfMemory = true;
            throw;
        }
        if (len > room) {
            m_full = true;
            throw Full();
        }
    }
    void finish() override {}

    std::string &bytes() { return m_bytes; }
    bool full() const { return m_full; }
    bool outOfMemory() const { return m_outOfMemory; }

private:
    size_t m_limit;
    bool m_full = false;
    bool m_outOfMemory = false;
    std::string m_bytes;
};

// Pipes the decoded stream into `sink`; true when it was decoded to its end, false when
// the sink filled up first. Throws when the stream cannot be decoded.
bool pipeDecoded(QPDFObjectHandle stream, LimitedSink &sink, qpdf_stream_decode_level_e level)
{
    bool filtered = false;
    bool ended = false;
    try {
        ended = stream.pipeStreamData(&sink, &filtered, 0, level, true, false);
    } catch (const LimitedSink::Full &) {
        return false;
    }
    if (sink.outOfMemory())
        throw std::bad_alloc();
    if (sink.full())
        return false;
    if (!filtered)
        throw std::runtime_error("the stream's filters cannot be undone");
    if (!ended)
        throw std::runtime_error("the stream's data is damaged");
    return true;
}

// Counts what qpdf's filters give, keeping nothing, and ends the piping past a limit.
class CountingSink final : public Pipeline
{
public:
    explicit CountingSink(size_t limit) : Pipeline("stream size", nullptr), m_limit(limit) {}
    void write(unsigned char const *, size_t len) override
    {
        m_count += len;
        if (m_count > m_limit)
            throw LimitedSink::Full();
    }
    void finish() override {}
    bool past() const { return m_count > m_limit; }

private:
    size_t m_limit;
    size_t m_count = 0;
};

} // namespace

void PdfStreamReader::keepNestedBombsAsStored(QPDF &pdf)
{
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getFilterOnWrite())
            continue;
        QPDFObjectHandle filter = object.getDict().getKey("/Filter");
        if (!filter.isArray() || filter.getArrayNItems() < 2)
            continue;
        CountingSink sink(contentLimit());
        try {
            object.pipeStreamData(&sink, nullptr, 0, qpdf_dl_generalized, true, false);
        } catch (const std::exception &) {
        }
        if (sink.past())
            object.setFilterOnWrite(false);
    }
}

PdfStreamReader::TooLarge::TooLarge(size_t limit)
    : std::runtime_error("the stream decodes to more than " + std::to_string(limit >> 20) + " MiB")
{
}

std::string PdfStreamReader::decoded(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level)
{
    LimitedSink sink(limit);
    if (!pipeDecoded(stream, sink, level))
        throw TooLarge(limit);
    return std::move(sink.bytes());
}

std::string PdfStreamReader::decodedStart(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level)
{
    LimitedSink sink(limit);
    pipeDecoded(stream, sink, level);
    return std::move(sink.bytes());
}

namespace {
std::atomic<size_t> g_contentLimit{PdfStreamReader::kContentLimit};
} // namespace

size_t PdfStreamReader::contentLimit()
{
    return g_contentLimit.load();
}

void PdfStreamReader::setContentLimit(size_t bytes)
{
    g_contentLimit.store(bytes);
}

QByteArray PdfStreamReader::bytes(QPDFObjectHandle stream)
{
    return bytes(stream, contentLimit());
}

QByteArray PdfStreamReader::bytes(QPDFObjectHandle stream, size_t limit)
{
    const std::string data = decoded(stream, limit, qpdf_dl_generalized);
    return QByteArray(data.data(), int(data.size()));
}

QByteArray PdfStreamReader::start(QPDFObjectHandle stream, int limit, bool *complete)
{
    bool flate = false;
    if (!plainOrFlate(stream.getDict(), &flate)) {
        // Other filters are qpdf's to undo, stopped past the start as well.
        try {
            const std::string start = decodedStart(stream, size_t(limit) + 1, qpdf_dl_generalized);
            *complete = int(start.size()) <= limit;
            return QByteArray(start.data(), std::min(int(start.size()), limit));
        } catch (const std::bad_alloc &) {
            throw; // not the stream's fault: the caller's to report
        } catch (const std::exception &) {
            *complete = true;
            return QByteArray();
        }
    }
    StreamStartSink sink(limit, flate);
    try {
        stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, true, false);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        if (!sink.truncated())
            return QByteArray();
    }
    *complete = !sink.truncated();
    return sink.bytes();
}
