// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

#include <set>
#include <stdexcept>
#include <vector>

// The pages of a document in their order, found by walking the page tree without
// recursion and only as far as the caller goes: a find that stops at the first page with
// a background reads no page after it, where qpdf's page list reads every one. Each page
// comes with the resources it has or inherits. It only reads: a node met again (a loop,
// or a page listed twice) is passed over, since it holds nothing not seen already.
class PdfPageWalk
{
public:
    // A page tree nested deeper than the walk's limit.
    struct TooDeep : std::runtime_error
    {
        TooDeep() : std::runtime_error("page tree too deep") {}
    };

    PdfPageWalk(QPDF &pdf, int depthLimit);

    // The next page and its resources (uninitialised when it has none); false after the
    // last page. Throws TooDeep past the depth limit.
    bool next(QPDFObjectHandle *page, QPDFObjectHandle *resources);
    // The page count the root node states, to report progress by; 0 when it states none.
    size_t statedCount() const { return m_statedCount; }

private:
    struct Node
    {
        QPDFObjectHandle kids;
        QPDFObjectHandle resources; // its own or inherited
        int next = 0;               // the kid to visit next
    };

    bool firstVisit(QPDFObjectHandle object);

    std::vector<Node> m_path; // from the root to the node being walked
    std::set<QPDFObjGen> m_seen;
    int m_depthLimit;
    size_t m_statedCount = 0;
};
