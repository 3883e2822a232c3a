// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/backgroundartifactscanner.h"
#include "pdfcore/pdfstreamreader.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <vector>

// Which content streams of a page hold a background artifact. Each stream is read once
// per operation, and only its start unless an artifact opens it; pages whose resources
// hold no form are not read at all. One scan serves the find, the removal and the add of
// one operation, so pages sharing a stream or a resource dictionary are answered alike.
class BackgroundPageScan
{
public:
    struct StreamScan
    {
        BackgroundArtifactScanner::Result scan;
        QPDFObjectHandle replacement; // the stream without its sequences, once made
        bool hasReplacement = false;
        // The stream decodes past PdfStreamReader::contentLimit(): only its start was
        // scanned, which tells a find what it paints but cannot be cut from the rest.
        bool startOnly = false;
    };

    // A page's content that would have to be rewritten decodes past the bound.
    struct ContentTooLarge : PdfStreamReader::TooLarge
    {
        ContentTooLarge() : PdfStreamReader::TooLarge(PdfStreamReader::contentLimit()) {}
    };

    static std::vector<QPDFObjectHandle> contentStreams(QPDFObjectHandle page);
    // The page's content streams when its resources hold a Form XObject, which every
    // background paints (ours and the other convention's alike); none otherwise.
    std::vector<QPDFObjectHandle> candidateStreams(QPDFObjectHandle page);
    // The same for a page whose resources are given (inherited from a node above it).
    std::vector<QPDFObjectHandle> candidateStreams(QPDFObjectHandle page, QPDFObjectHandle resources);
    StreamScan &scan(QPDFObjectHandle stream);

private:
    bool mayHoldBackground(QPDFObjectHandle resources);

    std::map<QPDFObjGen, StreamScan> m_scans;
    std::map<QPDFObjGen, bool> m_resourceVerdicts; // by indirect /Resources
    std::map<QPDFObjGen, bool> m_xobjectVerdicts;  // by indirect /XObject in direct /Resources
};
