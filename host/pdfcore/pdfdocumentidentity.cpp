// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocumentidentity.h"

#include "pdfcore/pdfdocument.h"

#include <qpdf/QPDF.hh>

#include <QByteArray>
#include <mutex>

// Answers identity queries from the strings of the trailer's /ID array. Interface lookup and
// reference counting go straight to the owning document, so this part has no count of its own.
// Both identifiers come through idPart, which holds the document's mutex while it reads qpdf's
// objects.
HRESULT PdfDocumentIdentity::QueryInterface(REFIID iid, void **out)
{
    return m_owner->QueryInterface(iid, out);
}

uint32_t PdfDocumentIdentity::AddRef()
{
    return m_owner->AddRef();
}

uint32_t PdfDocumentIdentity::Release()
{
    return m_owner->Release();
}

QString PdfDocumentIdentity::fileId()
{
    return idPart(0);
}

HRESULT PdfDocumentIdentity::cloudFileEntry(CloudFileEntry *entry)
{
    if (!entry)
        return E_POINTER;
    *entry = CloudFileEntry();
    return S_OK;
}

HRESULT PdfDocumentIdentity::integrityCheckValue(QString *value)
{
    if (!value)
        return E_POINTER;
    *value = idPart(1);
    // Success even when the file has no such string; the value is then empty.
    return S_OK;
}

QString PdfDocumentIdentity::idPart(int index) const
{
    std::unique_lock lock(m_owner->mutex());
    try {
        QPDFObjectHandle id = m_owner->qpdf().getTrailer().getKey("/ID");
        // The size is tested before the item is fetched: an /ID of one string answers index 0 and
        // gives an empty string for index 1.
        if (!id.isArray() || id.getArrayNItems() <= index || !id.getArrayItem(index).isString())
            return QString();
        const std::string bytes = id.getArrayItem(index).getStringValue();
        return QString::fromLatin1(QByteArray(bytes.data(), int(bytes.size())).toHex());
    } catch (const std::exception &) {
        return QString();
    }
}
