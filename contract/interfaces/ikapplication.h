// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QString>

struct IPdfDocument;
struct IPreviewDocument;
struct IKDialogService;

// The host application object. Its QueryInterface gives IPdfCoreService.
struct IKApplication : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{7FE8F1C0-9868-46F8-B2CA-9F229E5A60F2}");

    virtual IPdfDocument *activeDocument() = 0;
    // Opens `path` into an in-memory document; *out gets a new reference, or null.
    virtual HRESULT openDocument(IPreviewDocument **out, const QString &path, bool inMemory, const QString &password,
                                 bool addToRecent) = 0;
    // A folder private to this process for temporary files.
    virtual QString workingFolder() = 0;
    // Makes prompts and runs the open-file dialog.
    virtual IKDialogService *dialogService() = 0;
    // The application's own service lookup by identifier; a new reference, or null.
    virtual IUnknown *findService(REFIID iid) = 0;
};
