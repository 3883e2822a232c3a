// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

struct IPdfDocument;
struct IPdfInteractionController;
struct IKDialogService;

// The PDF core of the editor, queried from the application object.
struct IPdfCoreService : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{D83F1E78-D767-41E0-AD5D-4F60500F8671}");

    virtual IPdfDocument *activeDocument() = 0;
    virtual IPdfInteractionController *interactionController() = 0;
    // Makes progress windows.
    virtual IKDialogService *dialogService() = 0;
};
