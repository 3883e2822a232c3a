// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundpagescan.h"

#include "pdfcore/pdfstreamreader.h"

namespace {

// How much of a content stream's start is read to look for a background artifact: the
// artifact opens the stream (ours is a stream of its own, another tool's comes first in
// the page's own), so a few KB hold its beginning however long the page's content is.
constexpr int kArtifactWindow = 4096;

bool isFormXObject(QPDFObjectHandle x)
{
    if (!x.isStream())
        return false;
    QPDFObjectHandle subtype = x.getDict().getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Form";
}

} // namespace

std::vector<QPDFObjectHandle> BackgroundPageScan::contentStreams(QPDFObjectHandle page)
{
    std::vector<QPDFObjectHandle> out;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        out.push_back(contents);
    } else if (contents.isArray()) {
        for (auto &item : contents.aitems()) {
            if (item.isStream())
                out.push_back(item);
        }
    }
    return out;
}

std::vector<QPDFObjectHandle> BackgroundPageScan::candidateStreams(QPDFObjectHandle page)
{
    return candidateStreams(page, page.getKey("/Resources"));
}

std::vector<QPDFObjectHandle> BackgroundPageScan::candidateStreams(QPDFObjectHandle page, QPDFObjectHandle resources)
{
    return mayHoldBackground(resources) ? contentStreams(page) : std::vector<QPDFObjectHandle>();
}

BackgroundPageScan::StreamScan &BackgroundPageScan::scan(QPDFObjectHandle stream)
{
    auto found = m_scans.find(stream.getObjGen());
    if (found != m_scans.end())
        return found->second;
    StreamScan entry;
    bool complete = false;
    const QByteArray start = PdfStreamReader::start(stream, kArtifactWindow, &complete);
    if (BackgroundArtifactScanner::mayContain(start)) {
        // A sequence opens the stream: it is cut out of all of it, so all of it is read.
        QByteArray bytes = start;
        if (!complete) {
            try {
                bytes = PdfStreamReader::bytes(stream);
            } catch (const PdfStreamReader::TooLarge &) {
                entry.startOnly = true; // the sequence that opens it is in its start
            } catch (const std::bad_alloc &) {
                throw; // no memory is no answer: taken for "no background" it would lose one
            } catch (const std::exception &) {
                bytes.clear();
            }
        }
        entry.scan = BackgroundArtifactScanner::scan(bytes);
    }
    return m_scans.emplace(stream.getObjGen(), std::move(entry)).first->second;
}

bool BackgroundPageScan::mayHoldBackground(QPDFObjectHandle resources)
{
    if (!resources.isDictionary())
        return false;
    // Pages sharing a resource dictionary are answered once, and alike: a removal on
    // one of them may already have taken the form out of the dictionary they share.
    std::map<QPDFObjGen, bool> *cache = nullptr;
    QPDFObjGen key;
    if (resources.isIndirect()) {
        cache = &m_resourceVerdicts;
        key = resources.getObjGen();
    }
    QPDFObjectHandle xobjects;
    if (!cache) {
        xobjects = resources.getKey("/XObject");
        if (xobjects.isIndirect()) {
            cache = &m_xobjectVerdicts;
            key = xobjects.getObjGen();
        }
    }
    if (cache) {
        auto known = cache->find(key);
        if (known != cache->end())
            return known->second;
    }
    if (!xobjects.isInitialized())
        xobjects = resources.getKey("/XObject");
    bool any = false;
    if (xobjects.isDictionary()) {
        for (auto &[name, x] : xobjects.ditems()) {
            (void)name;
            if (isFormXObject(x)) {
                any = true;
                break;
            }
        }
    }
    if (cache)
        cache->emplace(key, any);
    return any;
}
