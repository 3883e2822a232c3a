// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/storedimage.h"

#include "pdfcore/backgroundpicture.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>

#include <map>
#include <stdexcept>

namespace {

// An image, its mask, an ICC profile or a palette stream: a handful of objects. More
// means the image refers to the rest of its document.
constexpr int kMaxObjects = 64;
// Bounds the nesting, direct objects included, which the object count above does not see. The root
// is at depth 0, so a value at depth 17 is refused.
constexpr int kMaxDepth = 16;

// Unwinds the whole recursive copy at once. copyOf() turns it into a null result, while copyInto()
// lets it through to its caller.
struct TooMuch : std::runtime_error
{
    TooMuch() : std::runtime_error("the image refers to too much") {}
};

} // namespace

// Shared rather than owned by the image alone: streams painted into other documents hold it too,
// so it lives until the last of them is gone.
struct StoredImage::Store
{
    std::mutex mutex;
    std::shared_ptr<QPDF> pdf = QPDF::create();
};

namespace {

// Copies an object graph between documents. Without a store the stream data is read at
// once (the source may change or go before the copy is written); from a store, which
// never changes, it is piped from there when the copy is written.
class ObjectCopier
{
public:
    ObjectCopier(QPDF &to, std::vector<QPDFObjectHandle> *made, std::shared_ptr<StoredImage::Store> from = nullptr)
        : m_to(to), m_made(made), m_store(std::move(from))
    {
    }

    // Walks the graph depth first and rebuilds each container in the target document. Indirect
    // containers and streams stay indirect and are copied once; direct ones are copied wherever
    // they occur.
    QPDFObjectHandle copy(QPDFObjectHandle from, int depth = 0)
    {
        if (depth > kMaxDepth)
            throw TooMuch();
        if (from.isIndirect()) {
            // An object reached twice gives the same copy, which keeps sharing and ends cycles.
            auto done = m_copies.find(from.getObjGen());
            if (done != m_copies.end())
                return done->second;
            // Checked before the new object is added, so 64 remembered copies are allowed and the
            // next one throws.
            if (int(m_copies.size()) >= kMaxObjects)
                throw TooMuch();
        }
        if (from.isStream())
            return copyStream(from, depth);
        if (from.isDictionary() || from.isArray()) {
            QPDFObjectHandle out =
                from.isDictionary() ? QPDFObjectHandle::newDictionary() : QPDFObjectHandle::newArray();
            // Remembered before its children are copied: a child that points back here then finds
            // this copy. Done afterwards, a cycle would run on until the depth limit threw.
            if (from.isIndirect())
                out = remember(from, m_to.makeIndirectObject(out));
            if (from.isDictionary()) {
                for (auto &[key, value] : from.ditems())
                    out.replaceKey(key, copy(value, depth + 1));
            } else {
                for (auto &item : from.aitems())
                    out.appendItem(copy(item, depth + 1));
            }
            return out;
        }
        // Plain values become direct, even when the source held them as indirect objects, and are
        // not counted.
        return from.isNull() ? QPDFObjectHandle::newNull() : from.shallowCopy();
    }

private:
    QPDFObjectHandle remember(QPDFObjectHandle from, QPDFObjectHandle copy)
    {
        m_copies.emplace(from.getObjGen(), copy);
        if (m_made)
            m_made->push_back(copy);
        return copy;
    }

    QPDFObjectHandle copyStream(QPDFObjectHandle from, int depth)
    {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_to);
        if (from.isIndirect())
            remember(from, stream);
        else if (m_made)
            m_made->push_back(stream);
        QPDFObjectHandle dict = from.getDict();
        QPDFObjectHandle out = stream.getDict();
        // These three keys describe the stored bytes. replaceStreamData() below sets them again,
        // the length from the data and the other two from the copies made here.
        for (auto &[key, value] : dict.ditems()) {
            if (key != "/Length" && key != "/Filter" && key != "/DecodeParms")
                out.replaceKey(key, copy(value, depth + 1));
        }
        QPDFObjectHandle filter = copy(dict.getKey("/Filter"), depth + 1);
        QPDFObjectHandle parms = copy(dict.getKey("/DecodeParms"), depth + 1);
        if (m_store) {
            // A local copy for the lambda to capture: the copier is gone by the time the target is
            // written, and this reference keeps the source document alive until then.
            std::shared_ptr<StoredImage::Store> store = m_store;
            stream.replaceStreamData(
                [store, from](Pipeline *p) mutable {
                    // Runs when the target is written, perhaps on another thread, while the
                    // store's document is used elsewhere. The mutex is not recursive, so a target
                    // must not be written by code that already holds this lock.
                    std::unique_lock lock(store->mutex);
                    // No decoding, so that the bytes still match the /Filter copied above.
                    from.pipeStreamData(p, 0, qpdf_dl_none);
                },
                filter, parms);
        } else {
            // The raw bytes, still encoded, to go with the copied /Filter.
            std::shared_ptr<Buffer> raw = from.getRawStreamData();
            stream.replaceStreamData(raw, filter, parms);
        }
        // Passed on as stored, whatever the writer would do with other streams.
        stream.setFilterOnWrite(false);
        return stream;
    }

    QPDF &m_to;
    std::vector<QPDFObjectHandle> *m_made;
    std::shared_ptr<StoredImage::Store> m_store;
    // Keyed by the object number in the source, so one copier must serve a single source document.
    std::map<QPDFObjGen, QPDFObjectHandle> m_copies;
};

} // namespace

StoredImage::StoredImage() : m_store(std::make_shared<Store>())
{
    // A QPDF object needs a document before objects can be created in it.
    m_store->pdf->emptyPDF();
}

std::shared_ptr<StoredImage> StoredImage::build(const std::function<QPDFObjectHandle(QPDF &)> &make)
{
    std::shared_ptr<StoredImage> image(new StoredImage());
    // Needs no lock, since no one else has the image yet. An exception from `make` passes to the
    // caller and the half-built image is freed.
    image->m_image = make(*image->m_store->pdf);
    return image;
}

std::shared_ptr<StoredImage> StoredImage::copyOf(QPDFObjectHandle source)
{
    std::shared_ptr<StoredImage> image(new StoredImage());
    try {
        ObjectCopier copier(*image->m_store->pdf, nullptr);
        image->m_image = copier.copy(source);
    } catch (const TooMuch &) {
        return nullptr;
    }
    return image;
}

QPDFObjectHandle StoredImage::copyInto(QPDF &target, std::vector<QPDFObjectHandle> *made) const
{
    // Held while the graph is walked; the stream data is fetched later under a lock of its own.
    std::unique_lock lock(m_store->mutex);
    ObjectCopier copier(target, made, m_store);
    return copier.copy(m_image);
}

Pixels StoredImage::decode() const
{
    // Asked before the lock is taken: size() locks the same mutex, and doing so twice on one
    // thread would deadlock.
    const QSize stored = size();
    const PicturePixels *library = PicturePixels::instance();
    std::unique_lock lock(m_store->mutex);
    // Counted in 64 bits at four bytes a pixel: 40000 by 20000 pixels make 3,200,000,000 bytes,
    // more than a 32-bit int holds.
    if (!library || stored.isEmpty()
        || qint64(stored.width()) * stored.height() * 4 > BackgroundPicture::maxPixelBytes())
        return nullptr;
    return library->decodeImage(m_image);
}

QSize StoredImage::size() const
{
    std::unique_lock lock(m_store->mutex);
    QPDFObjectHandle dict = m_image.getDict();
    // The invalid size returned here counts as empty, which makes decode() give null.
    if (!dict.getKey("/Width").isInteger() || !dict.getKey("/Height").isInteger())
        return QSize();
    return QSize(dict.getKey("/Width").getIntValueAsInt(), dict.getKey("/Height").getIntValueAsInt());
}

bool StoredImage::hasMask() const
{
    std::unique_lock lock(m_store->mutex);
    QPDFObjectHandle dict = m_image.getDict();
    // /Mask counts in either form, a stencil stream or an array of colour ranges, while /SMask
    // counts only as a stream.
    return dict.getKey("/SMask").isStream() || !dict.getKey("/Mask").isNull();
}

void StoredImage::setDecode(QPDFObjectHandle decode)
{
    std::unique_lock lock(m_store->mutex);
    QPDFObjectHandle dict = m_image.getDict();
    if (!decode.isArray()) {
        dict.removeKey("/Decode");
        return;
    }
    // Numbers made anew: `decode` belongs to another document.
    std::vector<QPDFObjectHandle> items;
    for (auto &item : decode.aitems()) {
        double value = 0;
        // An entry that is no number becomes 0 instead of being dropped, so the minimum and
        // maximum pairs keep their places. Six decimal places are kept.
        items.push_back(QPDFObjectHandle::newReal(item.getValueAsNumber(value) ? value : 0.0, 6));
    }
    dict.replaceKey("/Decode", QPDFObjectHandle::newArray(items));
}
