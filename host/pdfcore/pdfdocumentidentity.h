// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfcloudfile.h"

class PdfDocument;

// The document's identity for usage events: the two halves of the file's /ID. It is a
// part of its document and counts references on the document's behalf.
class PdfDocumentIdentity final : public IPdfCloudFile
{
public:
    explicit PdfDocumentIdentity(PdfDocument *owner) : m_owner(owner) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // The permanent identifier, in hexadecimal; empty when the file has no /ID.
    QString fileId() override;
    // Our files are local: the entry stays empty.
    HRESULT cloudFileEntry(CloudFileEntry *entry) override;
    // The identifier that changes with each revision of the file.
    HRESULT integrityCheckValue(QString *value) override;

private:
    QString idPart(int index) const;

    PdfDocument *m_owner; // the document this is a part of
};
