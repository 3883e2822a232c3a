// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

struct IPdfDocument;
struct IPdfInteractionController;
struct IKDialogService;

// The PDF core of the editor, queried from the application object. GUI thread, except
// activeDocument(), which any thread may ask.
struct IPdfCoreService : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{D83F1E78-D767-41E0-AD5D-4F60500F8671}");

    // The document of the active view, borrowed; null when no document is open.
    virtual IPdfDocument *activeDocument() = 0;
    // The editor's tools and selection, borrowed; null when the host has none.
    virtual IPdfInteractionController *interactionController() = 0;
    // Makes progress windows; borrowed, null without one.
    virtual IKDialogService *dialogService() = 0;
};
