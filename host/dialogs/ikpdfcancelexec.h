// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// Handed to a progress window; the window calls cancel() when the user cancels.
struct IKPdfCancelExec : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{964A2775-D055-40BC-865C-02129C14767B}");

    virtual HRESULT cancel() = 0;
};
