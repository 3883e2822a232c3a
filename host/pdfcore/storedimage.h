// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/picturepixels.h"

#include <QSize>

#include <qpdf/QPDF.hh>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// An image XObject held in a small document of its own, so that it can be painted into
// any document, from any thread, as often as needed, its stream data passed on exactly
// as stored (never decoded and encoded again).
class StoredImage
{
public:
    // The image `make` builds in the store's own document.
    static std::shared_ptr<StoredImage> build(const std::function<QPDFObjectHandle(QPDF &)> &make);
    // A copy of a document's image, with its mask, colour space and whatever else it
    // refers to. Null when it refers to more than an image would (a page tree, say).
    static std::shared_ptr<StoredImage> copyOf(QPDFObjectHandle image);

    // A copy in `target`; *made gets every object created there. Its stream data is
    // read from the store when `target` is written, not copied before.
    QPDFObjectHandle copyInto(QPDF &target, std::vector<QPDFObjectHandle> *made) const;
    // The pixels, for showing the image; null when it cannot be decoded or would exceed
    // the pixel bound (or the pixel library cannot be loaded).
    Pixels decode() const;
    QSize size() const;
    bool hasMask() const;
    // The stored image's /Decode replaced by the numbers of `decode` (taken out when that
    // is no array). Only for an image no one has painted yet.
    void setDecode(QPDFObjectHandle decode);

    struct Store; // the store's document and the lock every use of it takes

private:
    StoredImage();

    std::shared_ptr<Store> m_store;
    mutable QPDFObjectHandle m_image; // qpdf reads it through non-const calls
};
