// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a background operation on a document ended.
enum class BackgroundOutcome {
    Done,      // the document changed
    Nothing,   // nothing to do: no page selected, no background found
    Cancelled, // the user stopped it; the caller rolls back
    Invalid,   // the record cannot be applied (no picture or PDF page behind its handle)
};
