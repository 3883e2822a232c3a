// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/irostrings.h"
#include "base/kunknown.h"

struct IKPdfCancelExec;

// The host's common-dialog service.
struct IKDialogService : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{C648292A-F129-4443-BF9D-AE29FBB84E96}");

    // kind 0x4008 prompt (built from `request`), 0x4011 progress window (with `cancel`, or none).
    // On success *out holds an IKDialogWindow with one reference; negative on failure.
    virtual HRESULT createDialog(int32_t kind, IROStringsMap *request, int32_t reserved1, int32_t reserved2,
                                 IKPdfCancelExec *cancel, IUnknown **out) = 0;
    // kind 0x3000. Non-zero when a file was chosen; *result then holds a map with "FileNames".
    virtual int32_t openFileDialog(int32_t kind, IROStringsMap *params, IROStringsMap **result, void *reserved1,
                                   void *reserved2) = 0;
};
