// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// The core's own view of a document, reached through IPdfDocument::coreDocument().
struct IPdfCoreDocument : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{2FF02E81-3A8B-4732-9DA5-128504E59C47}");

    // The number of pages, as IPdfDocument::pageCount() gives it. Any thread.
    virtual int32_t pageCount() = 0;
};
