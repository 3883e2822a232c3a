// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfunusedobjects.h"

// Empties the objects of a document that nothing in use reaches. Callers register what is still
// held with keep() and what may be free with consider(), then release() marks all that the trailer
// and the kept objects reach, walks the considered objects outside that set, and replaces what it
// found with null. A successful release clears the considered list but not the kept one, so kept
// objects count as roots in later releases too.
void PdfUnusedObjects::keep(QPDFObjectHandle object)
{
    if (object.isInitialized())
        m_kept.push_back(object);
}

void PdfUnusedObjects::consider(QPDFObjectHandle object)
{
    if (!object.isInitialized())
        return;
    if (object.isIndirect()) {
        m_considered.push_back(object.getObjGen());
        return;
    }
    // A direct value (an array of contents, a resource dictionary) is gone with the step
    // that held it; the indirect objects it names may be unused now.
    std::vector<QPDFObjectHandle> direct{object};
    while (!direct.empty()) {
        QPDFObjectHandle value = direct.back();
        direct.pop_back();
        if (value.isIndirect())
            m_considered.push_back(value.getObjGen());
        else
            pushChildren(value, direct);
    }
}

void PdfUnusedObjects::pushChildren(QPDFObjectHandle object, std::vector<QPDFObjectHandle> &to)
{
    if (object.isStream()) {
        to.push_back(object.getDict());
    } else if (object.isDictionary()) {
        for (auto item : object.ditems())
            to.push_back(item.second);
    } else if (object.isArray()) {
        for (auto item : object.aitems())
            to.push_back(item);
    }
}

void PdfUnusedObjects::walk(std::vector<QPDFObjectHandle> from, ObjGenSet &reached, const ObjGenSet *stopAt)
{
    while (!from.empty()) {
        QPDFObjectHandle object = from.back();
        from.pop_back();
        if (object.isIndirect()) {
            // Marked before its children are pushed, so a cycle such as a page's /Parent and that
            // node's /Kids ends at the second visit.
            const QPDFObjGen og = object.getObjGen();
            if ((stopAt && stopAt->count(og)) || !reached.insert(og).second)
                continue;
        }
        pushChildren(object, from);
    }
}

size_t PdfUnusedObjects::release()
{
    if (m_considered.empty())
        return 0;
    ObjGenSet used;
    ObjGenSet unused;
    // Both walks finish before the first object is replaced: a throw leaves the document as it was
    // and m_considered filled for a later call.
    try {
        std::vector<QPDFObjectHandle> roots = m_kept;
        roots.push_back(m_pdf.getTrailer());
        walk(std::move(roots), used, nullptr);
        std::vector<QPDFObjectHandle> considered;
        considered.reserve(m_considered.size());
        for (const QPDFObjGen &og : m_considered) {
            if (!used.count(og))
                considered.push_back(m_pdf.getObject(og));
        }
        // If a considered form names a font that a page also uses, the form is collected and the
        // walk stops at the font.
        walk(std::move(considered), unused, &used);
    } catch (const std::exception &) {
        return 0;
    }
    for (const QPDFObjGen &og : unused)
        m_pdf.replaceObject(og, QPDFObjectHandle::newNull());
    m_considered.clear();
    return unused.size();
}
