// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfsignaturestate.h"

#include <set>
#include <utility>
#include <vector>

// Decides from the catalog first and walks the form fields only when there is no /Perms
// dictionary, since that alone counts as signed. The walk keeps its own stack of fields, each
// paired with whether its parent is a signature field, and ends at the first one holding a value.
// Missing or mistyped entries count as unsigned.
PdfSignatureState PdfSignatureState::of(QPDF &pdf)
{
    PdfSignatureState state;
    QPDFObjectHandle perms = pdf.getRoot().getKey("/Perms");
    state.m_certified = perms.isDictionary() && perms.hasKey("/DocMDP");
    state.m_signed = state.m_certified || perms.isDictionary() || hasSignedField(pdf);
    return state;
}

bool PdfSignatureState::hasSignedField(QPDF &pdf)
{
    QPDFObjectHandle acroForm = pdf.getRoot().getKey("/AcroForm");
    if (!acroForm.isDictionary())
        return false;
    QPDFObjectHandle fields = acroForm.getKey("/Fields");
    if (!fields.isArray())
        return false;
    // A field's type may be inherited from its parent; kids may form a cycle in a damaged file.
    std::vector<std::pair<QPDFObjectHandle, bool>> todo;
    for (auto &field : fields.aitems())
        todo.emplace_back(field, false);
    std::set<QPDFObjGen> seen;
    while (!todo.empty()) {
        auto [field, parentIsSignature] = todo.back();
        todo.pop_back();
        // Direct objects have no number to remember, so only indirect ones are checked for a
        // second visit.
        if (!field.isDictionary() || (field.isIndirect() && !seen.insert(field.getObjGen()).second))
            continue;
        QPDFObjectHandle type = field.getKey("/FT");
        // A kid without /FT under a /Sig parent counts as a signature field too.
        const bool isSignature = type.isName() ? type.getName() == "/Sig" : parentIsSignature;
        if (isSignature && field.hasKey("/V") && !field.getKey("/V").isNull())
            return true;
        QPDFObjectHandle kids = field.getKey("/Kids");
        if (kids.isArray()) {
            for (auto &kid : kids.aitems())
                todo.emplace_back(kid, isSignature);
        }
    }
    return false;
}
