// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QString>

struct IPdfDocument;
struct IPreviewDocument;
struct IKDialogService;

// The host application object. Its QueryInterface gives IPdfCoreService. GUI thread,
// except activeDocument(), which any thread may ask.
struct IKApplication : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{7FE8F1C0-9868-46F8-B2CA-9F229E5A60F2}");

    // The document of the active view, borrowed; null when no document is open.
    virtual IPdfDocument *activeDocument() = 0;
    // Opens `path` into an in-memory document; *out gets a new reference, or null.
    // S_OK; E_POINTER: no `out`; E_FAIL: the file cannot be opened (missing, not a PDF, a
    // wrong password). `inMemory` and `addToRecent` are the host's to honour.
    virtual HRESULT openDocument(IPreviewDocument **out, const QString &path, bool inMemory, const QString &password,
                                 bool addToRecent) = 0;
    // A folder private to this process for temporary files; empty when none could be made.
    virtual QString workingFolder() = 0;
    // Makes prompts and runs the open-file dialog; borrowed, null without one.
    virtual IKDialogService *dialogService() = 0;
    // The application's own service lookup by identifier; a new reference, or null.
    virtual IUnknown *findService(REFIID iid) = 0;
};
