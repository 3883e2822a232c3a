// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QString>

// Where a document lives in the user's cloud storage, if it does.
struct CloudFileEntry
{
    QString cloudId;
    QString path;
    QString owner;
};

// The identity of a document, asked of its IPdfDocument.
struct IPdfCloudFile : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{3913EA21-44CF-44AD-B6AE-EFB2D2A8A4EE}");

    // The document's own identifier (the first part of its /ID), empty without one. Any thread.
    virtual QString fileId() = 0;
    // Where the document is stored remotely; an empty entry for a local file. S_OK;
    // E_POINTER: no entry. Any thread.
    virtual HRESULT cloudFileEntry(CloudFileEntry *entry) = 0;
    // A value that changes with the document's content (the second part of its /ID). S_OK;
    // E_POINTER: no value. Any thread.
    virtual HRESULT integrityCheckValue(QString *value) = 0;
};
