// SPDX-License-Identifier: GPL-3.0-or-later
#include "bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

uint32_t *headerOf(BSTR text)
{
    return reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(text) - kPrefix);
}

} // namespace

BSTR SysAllocString(const OLECHAR *text)
{
    if (!text)
        return nullptr;
    uint32_t length = 0;
    // Stops at the first zero unit, so text with zeros inside must go through SysAllocStringLen()
    // with its length.
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR *text, uint32_t length)
{
    // The prefix holds the length in bytes, so it must fit 32 bits.
    if (length > (std::numeric_limits<uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1)
        return nullptr;
    // The check above caps length at 2147483644 units, so bytes is at most 4294967288 and the cast
    // to 32 bits below loses nothing.
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    // Three units take 4 + 6 + 2 = 12 bytes: prefix, text and closing zero.
    auto *block = static_cast<char *>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t byteLength = uint32_t(bytes);
    std::memcpy(block, &byteLength, kPrefix);
    auto *chars = reinterpret_cast<OLECHAR *>(block + kPrefix);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    // The caller's pointer lies past the start of the block, so only SysFreeString(), which steps
    // back over the prefix, can free it.
    return chars;
}

uint32_t SysStringLen(BSTR text)
{
    return text ? *headerOf(text) / sizeof(OLECHAR) : 0;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(headerOf(text));
}
