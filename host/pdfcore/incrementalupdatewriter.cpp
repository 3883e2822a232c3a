// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/incrementalupdatewriter.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <qpdf/QPDF.hh>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// The end of a file holds its last startxref within its last 1024 bytes; a little more
// is read, for writers that put a comment or blank lines after %%EOF.
constexpr qint64 kTailBytes = 4096;
// What the start of a cross-reference section needs to be told apart: "xref" or "N G obj".
constexpr qint64 kSectionHeadBytes = 64;

QByteArray bytesOf(const std::string &text)
{
    return QByteArray(text.data(), int(text.size()));
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

std::string flated(const QByteArray &data)
{
    Pl_Buffer buffer("incremental update");
    Pl_Flate flate("incremental update", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    flate.finish();
    auto out = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(out->getBuffer()), out->getSize());
}

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// "N G obj": where an xref stream starts.
bool startsWithObjectHead(const QByteArray &text)
{
    int at = 0;
    for (int number = 0; number < 2; ++number) {
        const int start = at;
        while (at < text.size() && std::isdigit(uchar(text[at])))
            ++at;
        if (at == start || at - start > 10)
            return false;
        const int gap = at;
        while (at < text.size() && isPdfSpace(text[at]))
            ++at;
        if (at == gap)
            return false;
    }
    return text.mid(at, 3) == "obj";
}

// The bytes an offset needs in an xref stream's field, big-endian.
int widthOf(qint64 value)
{
    int width = 1;
    while (width < 8 && (value >> (8 * width)) != 0)
        ++width;
    return width;
}

void appendField(QByteArray *row, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        row->append(char((value >> (8 * i)) & 0xff));
}

// Consecutive runs of ids, as cross-reference subsections list them: (first, count).
std::vector<std::pair<int, int>> runsOf(const std::vector<int> &ids)
{
    std::vector<std::pair<int, int>> runs;
    for (int id : ids) {
        if (!runs.empty() && runs.back().first + runs.back().second == id)
            ++runs.back().second;
        else
            runs.emplace_back(id, 1);
    }
    return runs;
}

} // namespace

bool IncrementalUpdateWriter::readBase(QIODevice *file, Base *base, QString *why)
{
    const qint64 length = file->size();
    const qint64 tailStart = std::max<qint64>(0, length - kTailBytes);
    QByteArray tail;
    if (file->seek(tailStart))
        tail = file->read(length - tailStart);
    if (tail.size() != length - tailStart) {
        *why = QStringLiteral("its end cannot be read");
        return false;
    }
    // The last "startxref" followed by a number; one inside a comment or a stream is
    // unlikely that near the end, and what it names is checked below.
    const int keyword = tail.lastIndexOf("startxref");
    int at = keyword < 0 ? -1 : keyword + 9;
    while (at >= 0 && at < tail.size() && isPdfSpace(tail[at]))
        ++at;
    int digits = 0;
    while (at >= 0 && at + digits < tail.size() && digits < 16 && std::isdigit(uchar(tail[at + digits])))
        ++digits;
    if (keyword < 0 || digits == 0 || digits == 16) {
        *why = QStringLiteral("its end names no cross-reference section");
        return false;
    }
    const qint64 offset = tail.mid(at, digits).toLongLong();
    QByteArray section;
    if (offset > 0 && offset < length && file->seek(offset))
        section = file->read(kSectionHeadBytes);
    const QByteArray head = section.trimmed();
    if (head.startsWith("xref")) {
        base->xrefStream = false;
    } else if (startsWithObjectHead(head)) {
        base->xrefStream = true;
    } else {
        *why = QStringLiteral("its last cross-reference section is not where its end says");
        return false;
    }
    base->length = length;
    base->startXref = offset;
    base->endsWithEol = tail.endsWith('\n') || tail.endsWith('\r');
    return true;
}

IncrementalUpdateWriter::IncrementalUpdateWriter(QPDF &pdf, const Base &base, int xrefStreamId)
    : m_pdf(pdf), m_base(base), m_xrefStreamId(xrefStreamId)
{
}

QByteArray IncrementalUpdateWriter::write(const std::set<QPDFObjGen> &changed)
{
    if (m_pdf.isEncrypted())
        throw std::runtime_error("an encrypted document is not written as an update");
    m_out.clear();
    m_entries.clear();
    // The section starts on a line of its own, after the file's %%EOF.
    if (!m_base.endsWithEol)
        m_out += '\n';
    QPDFObjectHandle size = m_pdf.getTrailer().getKey("/Size");
    m_size = size.isInteger() ? int(std::clamp<long long>(size.getIntValue(), 1, 8388607)) : 1;
    for (const QPDFObjGen &id : changed) {
        if (id.getObj() <= 0)
            continue;
        writeObject(id);
        m_size = std::max(m_size, id.getObj() + 1);
    }
    if (m_base.xrefStream)
        writeStream();
    else
        writeTable();
    return m_out;
}

void IncrementalUpdateWriter::writeObject(QPDFObjGen id)
{
    m_entries.push_back({id.getObj(), id.getGen(), position()});
    QPDFObjectHandle object = m_pdf.getObject(id);
    const QByteArray body = object.isStream() ? streamBody(object) : bytesOf(object.unparseResolved());
    m_out += number(id.getObj()) + ' ' + number(id.getGen()) + " obj\n" + body + "\nendobj\n";
}

QByteArray IncrementalUpdateWriter::streamBody(QPDFObjectHandle stream)
{
    // Data without a filter (what the core makes) is compressed; data with filters goes
    // as it is stored, never decoded: a picture keeps its own bytes.
    Pl_Buffer buffer("incremental update");
    bool compressed = false;
    if (!stream.pipeStreamData(&buffer, &compressed, qpdf_ef_compress, qpdf_dl_none, true, false))
        throw std::runtime_error("the data of object " + stream.getObjGen().unparse(' ') + " cannot be read");
    auto data = buffer.getBufferSharedPointer();
    QPDFObjectHandle dict = stream.getDict().shallowCopy();
    if (compressed) {
        dict.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
        dict.removeKey("/DecodeParms");
    }
    const size_t bytes = data ? data->getSize() : 0;
    dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(bytes)));
    QByteArray body = bytesOf(dict.unparseResolved());
    body += "\nstream\n";
    if (bytes)
        body.append(reinterpret_cast<const char *>(data->getBuffer()), int(bytes));
    body += "\nendstream";
    return body;
}

QPDFObjectHandle IncrementalUpdateWriter::trailerDictionary()
{
    QPDFObjectHandle before = m_pdf.getTrailer();
    QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(m_size));
    trailer.replaceKey("/Root", before.getKey("/Root"));
    if (before.hasKey("/Info"))
        trailer.replaceKey("/Info", before.getKey("/Info"));
    // The first part of the /ID names the document and stays; the second names this
    // version, and is made from what the update holds, so the same change gives the same bytes.
    const QByteArray digest = QCryptographicHash::hash(m_out, QCryptographicHash::Md5);
    const std::string version(digest.constData(), size_t(digest.size()));
    QPDFObjectHandle id = before.getKey("/ID");
    const bool kept = id.isArray() && id.getArrayNItems() >= 1 && id.getArrayItem(0).isString();
    trailer.replaceKey(
        "/ID", QPDFObjectHandle::newArray({kept ? QPDFObjectHandle::newString(id.getArrayItem(0).getStringValue())
                                                : QPDFObjectHandle::newString(version),
                                           QPDFObjectHandle::newString(version)}));
    trailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(m_base.startXref));
    return trailer;
}

void IncrementalUpdateWriter::writeTable()
{
    const qint64 xref = position();
    // Object 0 heads the list of free objects in every table; the update lists it too.
    std::vector<int> ids{0};
    for (const Entry &e : m_entries)
        ids.push_back(e.id);
    m_out += "xref\n";
    size_t next = 0;
    for (const auto &[first, count] : runsOf(ids)) {
        m_out += number(first) + ' ' + number(count) + '\n';
        for (int i = 0; i < count; ++i) {
            const int id = first + i;
            if (id == 0) {
                m_out += "0000000000 65535 f\r\n";
                continue;
            }
            const Entry &e = m_entries[next++];
            m_out += QByteArray::number(e.offset).rightJustified(10, '0') + ' '
                     + QByteArray::number(e.generation).rightJustified(5, '0') + " n\r\n";
        }
    }
    m_out += "trailer\n" + bytesOf(trailerDictionary().unparse()) + "\nstartxref\n" + number(xref) + "\n%%EOF\n";
    m_next = {position(), xref, false, true};
}

void IncrementalUpdateWriter::writeStream()
{
    // The stream is an object of its own, listed in itself, after every object written.
    const int self = std::max(m_xrefStreamId, m_entries.empty() ? 1 : m_entries.back().id + 1);
    m_size = std::max(m_size, self + 1);
    const qint64 xref = position();
    m_entries.push_back({self, 0, xref});
    const int width = widthOf(xref);
    std::vector<int> ids{0};
    QByteArray rows;
    appendField(&rows, 0, 1);
    appendField(&rows, 0, width);
    appendField(&rows, 65535, 2);
    for (const Entry &e : m_entries) {
        ids.push_back(e.id);
        appendField(&rows, 1, 1);
        appendField(&rows, e.offset, width);
        appendField(&rows, e.generation, 2);
    }
    std::vector<QPDFObjectHandle> index;
    for (const auto &[first, count] : runsOf(ids)) {
        index.push_back(QPDFObjectHandle::newInteger(first));
        index.push_back(QPDFObjectHandle::newInteger(count));
    }
    const std::string data = flated(rows);
    QPDFObjectHandle dict = trailerDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XRef"));
    dict.replaceKey("/Index", QPDFObjectHandle::newArray(index));
    dict.replaceKey("/W",
                    QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(1), QPDFObjectHandle::newInteger(width),
                                                QPDFObjectHandle::newInteger(2)}));
    dict.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
    m_out += number(self) + " 0 obj\n" + bytesOf(dict.unparse()) + "\nstream\n" + bytesOf(data)
             + "\nendstream\nendobj\nstartxref\n" + number(xref) + "\n%%EOF\n";
    m_next = {position(), xref, true, true};
}
