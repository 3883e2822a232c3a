// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpagewalk.h"

// Keeps the path from the root to the current node as a stack, and each next() call resumes at its
// top entry until it finds a leaf to hand out. A /Pages that is no dictionary leaves the stack
// empty, so next() returns false at once.
PdfPageWalk::PdfPageWalk(QPDF &pdf, int depthLimit) : m_depthLimit(depthLimit)
{
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary() || !firstVisit(root))
        return;
    QPDFObjectHandle count = root.getKey("/Count");
    if (count.isInteger() && count.getIntValue() > 0)
        m_statedCount = size_t(count.getIntValue());
    m_path.push_back({root.getKey("/Kids"), root.getKey("/Resources"), 0});
}

bool PdfPageWalk::firstVisit(QPDFObjectHandle object)
{
    return !object.isIndirect() || m_seen.insert(object.getObjGen()).second;
}

bool PdfPageWalk::next(QPDFObjectHandle *page, QPDFObjectHandle *resources)
{
    while (!m_path.empty()) {
        Node &node = m_path.back();
        if (!node.kids.isArray() || node.next >= node.kids.getArrayNItems()) {
            m_path.pop_back();
            continue;
        }
        // The index moves on before the kid is checked, so a skipped kid is not tried again and
        // the next call resumes after a returned page.
        QPDFObjectHandle kid = node.kids.getArrayItem(node.next++);
        if (!kid.isDictionary() || !firstVisit(kid))
            continue;
        QPDFObjectHandle own = kid.getKey("/Resources");
        QPDFObjectHandle inherited = own.isDictionary() ? own : node.resources;
        QPDFObjectHandle kids = kid.getKey("/Kids");
        if (!kids.isArray()) {
            *page = kid;
            *resources = inherited;
            return true;
        }
        // The root is level 1, as the open counts it.
        if (int(m_path.size()) + 1 > m_depthLimit)
            throw TooDeep();
        // Growing the vector may move its entries, so `node` must not be used after this.
        m_path.push_back({kids, inherited, 0});
    }
    return false;
}
