// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfwrittencheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfWrittenCheck", text);
}

QString idOf(const QPDFObjectHandle &object)
{
    return QString::fromStdString(object.getObjGen().unparse(' '));
}

// Digests what a stream decodes to, as far as kLimit bytes: a content stream of a few
// kilobytes can inflate without end, and both sides are cut at the same byte.
class DigestPipeline : public Pipeline
{
public:
    static constexpr size_t kLimit = size_t(256) << 20;
    struct Full : std::runtime_error
    {
        Full() : std::runtime_error("decoded past the limit") {}
    };

    DigestPipeline() : Pipeline("digest", nullptr) {}
    void write(unsigned char const *data, size_t length) override
    {
        if (m_full)
            throw Full();
        const size_t take = std::min(length, kLimit - m_size);
        // A view of the bytes, not a copy: the one overload Qt 5 and Qt 6 both have undeprecated.
        m_hash.addData(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(take)));
        m_size += take;
        if (take < length) {
            m_full = true;
            throw Full();
        }
    }
    void finish() override {}
    bool full() const { return m_full; }
    QByteArray result() const { return m_hash.result() + QByteArray::number(qulonglong(m_size)); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    size_t m_size = 0;
    bool m_full = false;
};

// A stream's data as readers get it: decoded where qpdf can decode it, else as stored
// (qpdf then writes it as stored, filters and all).
struct StreamDigest
{
    QByteArray digest;
    bool cut = false; // decoded past DigestPipeline::kLimit and cut there
};

StreamDigest streamDigest(QPDFObjectHandle stream)
{
    DigestPipeline decoded;
    if (stream.pipeStreamData(&decoded, 0, qpdf_dl_specialized, true, false) || decoded.full())
        return {"d" + decoded.result(), decoded.full()};
    DigestPipeline raw;
    stream.pipeStreamData(&raw, 0, qpdf_dl_none, true, false);
    return {"r" + raw.result(), raw.full()};
}

// streamDigest, leaving the warnings of the stream's document as they were when it was
// cut at the limit: qpdf's decoder warns of a stream left unfinished, which is our doing,
// and the document's warnings tell the core what damage it has met.
QByteArray quietDigest(QPDFObjectHandle stream)
{
    QPDF *owner = stream.getOwningQPDF();
    if (!owner)
        return streamDigest(stream).digest;
    const std::vector<QPDFExc> before = owner->getWarnings();
    const StreamDigest digest = streamDigest(stream);
    const std::vector<QPDFExc> during = owner->getWarnings();
    for (const QPDFExc &w : before)
        owner->warn(w);
    if (!digest.cut) {
        for (const QPDFExc &w : during)
            owner->warn(w);
    }
    return digest.digest;
}

QByteArray contentDigest(QPDFObjectHandle page)
{
    QByteArray digest;
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isArray())
        streams = contents.getArrayAsVector();
    else
        streams.push_back(contents);
    for (QPDFObjectHandle &stream : streams)
        digest += stream.isStream() ? quietDigest(stream) : QByteArray("-");
    return digest;
}

// Two object graphs compared as structures: the same kinds, values, keys and items,
// whatever numbers the objects have. A stream compares by its dictionary, without the
// keys a writer may set otherwise, and a form also by its data. Walked without recursion
// and each pair of objects once, so shared resources cost once per document.
class SameStructure
{
public:
    bool same(QPDFObjectHandle a, QPDFObjectHandle b)
    {
        std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> todo{{a, b}};
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            if (x.isIndirect() && y.isIndirect() && !m_seen.insert({x.getObjGen(), y.getObjGen()}).second)
                continue;
            // A real written without a fraction ("0") reads back as an integer.
            if (x.isNumber() && y.isNumber()) {
                if (x.getNumericValue() != y.getNumericValue())
                    return false;
                continue;
            }
            if (x.getTypeCode() != y.getTypeCode())
                return false;
            if (x.isStream()) {
                if (isForm(x) && quietDigest(x) != quietDigest(y))
                    return false;
                x = withoutCoding(x.getDict());
                y = withoutCoding(y.getDict());
            }
            if (x.isArray()) {
                if (x.getArrayNItems() != y.getArrayNItems())
                    return false;
                for (int i = 0; i < x.getArrayNItems(); ++i)
                    todo.emplace_back(x.getArrayItem(i), y.getArrayItem(i));
            } else if (x.isDictionary()) {
                if (x.getKeys() != y.getKeys())
                    return false;
                for (const std::string &key : x.getKeys())
                    todo.emplace_back(x.getKey(key), y.getKey(key));
            } else if (x.unparseResolved() != y.unparseResolved()) {
                // Resolved: an indirect string or name unparses as its number otherwise.
                return false;
            }
        }
        return true;
    }

private:
    static bool isForm(QPDFObjectHandle stream) { return stream.getDict().getKey("/Subtype").isNameAndEquals("/Form"); }
    static QPDFObjectHandle withoutCoding(QPDFObjectHandle dict)
    {
        QPDFObjectHandle copy = dict.shallowCopy();
        for (const char *key : {"/Length", "/Filter", "/DecodeParms", "/DL"})
            copy.removeKey(key);
        return copy;
    }

    std::set<std::pair<QPDFObjGen, QPDFObjGen>> m_seen;
};

// The pages' objects as a reader needs them, in page order: each node of the page tree,
// each content stream and each resource, with the page it belongs to (0: the tree).
class PageObjectWalk
{
public:
    explicit PageObjectWalk(QPDF &pdf) : m_pdf(pdf) {}

    // Calls `visit(object, page, what)` for every object until it returns false.
    template <class Visit>
    void run(Visit visit)
    {
        std::vector<QPDFObjectHandle> todo{m_pdf.getRoot().getKey("/Pages")};
        std::set<QPDFObjGen> seen;
        int page = 0;
        while (!todo.empty()) {
            QPDFObjectHandle node = todo.back();
            todo.pop_back();
            if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
                continue;
            QPDFObjectHandle kids = node.isDictionary() ? node.getKey("/Kids") : QPDFObjectHandle::newNull();
            if (kids.isArray()) {
                if (!visit(node, 0, tr("a node of the page tree")))
                    return;
                for (int i = kids.getArrayNItems() - 1; i >= 0; --i)
                    todo.push_back(kids.getArrayItem(i));
                continue;
            }
            ++page;
            if (!visit(node, page, tr("page %1").arg(page)) || !visitPage(node, page, visit))
                return;
        }
    }

private:
    template <class Visit>
    bool visitPage(QPDFObjectHandle page, int number, Visit &visit)
    {
        if (!page.isDictionary())
            return true;
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (!visit(contents, number, tr("the content of page %1").arg(number)))
            return false;
        if (contents.isArray()) {
            for (auto &part : contents.aitems()) {
                if (!visit(part, number, tr("the content of page %1").arg(number)))
                    return false;
            }
        }
        QPDFObjectHandle resources = page.getKey("/Resources");
        if (!visit(resources, number, tr("the resources of page %1").arg(number)) || !resources.isDictionary())
            return true;
        // Through the maps: a dictionary's items leave out the values that read as null.
        for (auto &[category, entries] : resources.getDictAsMap()) {
            if (!visit(entries, number, tr("the resources of page %1").arg(number)))
                return false;
            if (!entries.isDictionary())
                continue;
            for (auto &[name, entry] : entries.getDictAsMap()) {
                if (!visit(entry, number,
                           tr("the resource %1 of page %2").arg(QString::fromStdString(name)).arg(number)))
                    return false;
            }
        }
        return true;
    }

    QPDF &m_pdf;
};

} // namespace

QString PdfWrittenCheck::lostObject(QPDF &pdf)
{
    const std::map<QPDFObjGen, QPDFXRefEntry> listed = pdf.getXRefTable();
    QString lost;
    PageObjectWalk(pdf).run([&](QPDFObjectHandle object, int, const QString &what) {
        // A reference to an object the file does not have is null by rule; one it lists
        // and qpdf could not read is lost.
        if (object.isIndirect() && object.isNull() && listed.count(object.getObjGen())) {
            lost = tr("object %1 (%2) could not be read").arg(idOf(object), what);
            return false;
        }
        return true;
    });
    return lost;
}

QString PdfWrittenCheck::difference(QPDF &read, QPDF &written)
{
    std::vector<QPDFObjectHandle> before = read.getAllPages();
    std::vector<QPDFObjectHandle> after = written.getAllPages();
    if (before.size() != after.size())
        return tr("it reads back with %1 of its %2 pages").arg(after.size()).arg(before.size());
    SameStructure structure;
    for (size_t i = 0; i < before.size(); ++i) {
        const int page = int(i) + 1;
        if (!after[i].isDictionary())
            return tr("page %1 did not read back").arg(page);
        if (contentDigest(before[i]) != contentDigest(after[i]))
            return tr("the content of page %1 would differ").arg(page);
        if (!structure.same(before[i].getKey("/Resources"), after[i].getKey("/Resources")))
            return tr("the resources of page %1 would differ").arg(page);
    }
    return QString();
}
