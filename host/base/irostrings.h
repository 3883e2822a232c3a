// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bstr.h"
#include "kunknown.h"

// A read-only list of texts. Every string handed out is a new BSTR that the caller frees.
struct IROStrings : IUnknown
{
    virtual HRESULT count(uint32_t *out) = 0;
    virtual HRESULT reserved1() = 0;
    virtual HRESULT reserved2() = 0;
    // All entries as "key=value\r\n" lines.
    virtual HRESULT toText(BSTR *out) = 0;
};

// A read-only, ordered table of (key, value) texts; keys need not be unique.
struct IROStringsMap : IROStrings
{
    static constexpr IID kIid = kbase::guidFromString("{CFFAB09E-5D17-4ECE-B041-F82FC526B4D9}");

    virtual HRESULT keyAt(uint32_t index, BSTR *out) = 0;
    virtual HRESULT valueAt(uint32_t index, BSTR *out) = 0;
    virtual HRESULT valueOf(BSTR key, BSTR *out) = 0;
    virtual int32_t indexOf(BSTR key) = 0;
};

// Status of keyAt/valueAt for an index past the end.
constexpr HRESULT KRO_E_INDEX = HRESULT(0xFFF10001u);
