// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

struct IPdfDocument;

// The editor's pointer tools and selection state. GUI thread.
struct IPdfInteractionController : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{FF684E8C-62AD-4D42-9C3F-0BF6DF7CF0DF}");

    // Drops the current tool and selection; `flags` is the host's.
    virtual void resetInteraction(int32_t flags) = 0;
    // Ends the editing state the document reports (see IPdfDocument::editingState).
    virtual void endEditingState(IPdfDocument *document, bool keepSelection) = 0;
};
