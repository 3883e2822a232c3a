// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

// Whether a document carries a signature: a signature field with a value, or a
// permissions dictionary (/Perms) in its catalog. A signed document is changed only by
// an incremental update, so that what was signed stays byte for byte as it was; a
// certified one (/Perms /DocMDP) allows no change of its pages' content at all.
class PdfSignatureState
{
public:
    // Reads the catalog's /Perms and the AcroForm's fields (with their kids); qpdf
    // exceptions are the caller's.
    static PdfSignatureState of(QPDF &pdf);

    bool isSigned() const { return m_signed; }
    bool isCertified() const { return m_certified; }

private:
    static bool hasSignedField(QPDF &pdf);

    bool m_signed = false;
    bool m_certified = false;
};
