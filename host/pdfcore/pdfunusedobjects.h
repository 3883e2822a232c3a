// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <unordered_set>
#include <vector>

// Gives back to qpdf the objects of a document that nothing uses any more. qpdf keeps
// every object it made or read until the document goes, used or not: a history that
// lets its oldest steps go hands over what only those steps held, and the objects no
// longer reachable from the trailer or from anything kept are emptied (made null), so
// their data is freed and nothing of them is ever written.
class PdfUnusedObjects
{
public:
    explicit PdfUnusedObjects(QPDF &pdf) : m_pdf(pdf) {}

    // In use besides what the trailer reaches, with all it reaches: a step that may still
    // be undone or redone holds it.
    void keep(QPDFObjectHandle object);
    // May be unused now, with the indirect objects it names.
    void consider(QPDFObjectHandle object);
    void consider(QPDFObjGen object) { m_considered.push_back(object); }

    // Empties every considered object, and each object only they reach, that neither the
    // trailer nor a kept object reaches. Returns how many were emptied. Nothing is emptied
    // when an object cannot be read (the walk throws): keeping too much is safe.
    size_t release();

private:
    struct ObjGenHash
    {
        size_t operator()(const QPDFObjGen &og) const
        {
            return std::hash<long long>()((static_cast<long long>(og.getObj()) << 16) ^ og.getGen());
        }
    };
    using ObjGenSet = std::unordered_set<QPDFObjGen, ObjGenHash>;
    // Adds to `reached` every indirect object `from` leads to, not entering those in
    // `stopAt`. A direct object is walked into; an indirect one once.
    static void walk(std::vector<QPDFObjectHandle> from, ObjGenSet &reached, const ObjGenSet *stopAt);
    // The values a stream's dictionary, a dictionary or an array holds.
    static void pushChildren(QPDFObjectHandle object, std::vector<QPDFObjectHandle> &to);

    QPDF &m_pdf;
    std::vector<QPDFObjectHandle> m_kept;
    std::vector<QPDFObjGen> m_considered;
};
