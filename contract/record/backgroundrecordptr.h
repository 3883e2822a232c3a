// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/backgroundparams.h"

#include <functional>
#include <memory>

struct IPdfDocument;

// How an owned record goes: the core releases its picture, then the record is freed
// (BackgroundParams::release). The core is asked for when the record goes, since the
// document may have changed since the record was made; no lookup, or none answering,
// leaves a picture handle to the core.
struct BackgroundRecordRelease
{
    std::function<IPdfDocument *()> core;
    // A picture only lent to the record (one source shared by many records): its lender
    // releases it, so the record lets go of it first.
    void *lentPicture = nullptr;

    void operator()(BackgroundParams *record) const
    {
        if (record && lentPicture && record->imageData == lentPicture)
            record->imageData = nullptr;
        BackgroundParams::release(record, core ? core() : nullptr);
    }
};

// The one owning handle of a background record: whoever holds it owns the record and
// its picture, and reset() or the end of the handle frees both the one way.
using BackgroundRecordPtr = std::unique_ptr<BackgroundParams, BackgroundRecordRelease>;
