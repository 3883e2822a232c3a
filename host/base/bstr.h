// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Length-prefixed UTF-16 strings as the host's string interfaces pass them: the 32-bit
// byte length sits just before the first code unit, and a zero code unit follows the text.
using OLECHAR = char16_t;
using BSTR = OLECHAR *;

BSTR SysAllocString(const OLECHAR *text);
BSTR SysAllocStringLen(const OLECHAR *text, uint32_t length);
uint32_t SysStringLen(BSTR text);
void SysFreeString(BSTR text);
