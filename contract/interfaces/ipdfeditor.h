// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// An editing action in progress in the editor (typing into a text box, say).
struct IPdfEditor : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{23E9A367-52BF-4676-AE95-50534B20FA0F}");

    // Ends the editor's action under way, keeping what it did when `commit` is non-zero;
    // the reserved values are 0. True when the action ended and the document may be
    // changed by someone else. GUI thread.
    virtual bool finishEditing(int32_t commit, int32_t reserved1, int32_t reserved2) = 0;
};
