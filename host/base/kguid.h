// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

// A 16-byte interface identifier, laid out like the host's component identifiers.
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID &;

inline bool operator==(const GUID &a, const GUID &b)
{
    // Comparing raw bytes works because the fields take 4 + 2 + 2 + 8 = 16 bytes with no padding
    // between them.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID &a, const GUID &b)
{
    return !(a == b);
}

namespace kbase {

namespace detail {
constexpr uint32_t hexDigit(char c)
{
    // A throw cannot be part of a constant expression, so a bad digit in a constexpr identifier
    // stops the build.
    return (c >= '0' && c <= '9')   ? uint32_t(c - '0')
           : (c >= 'a' && c <= 'f') ? uint32_t(c - 'a' + 10)
           : (c >= 'A' && c <= 'F') ? uint32_t(c - 'A' + 10)
                                    : throw "not a hexadecimal digit";
}
constexpr uint32_t hexValue(const char *s, int digits)
{
    uint32_t v = 0;
    // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 16 | 15 = 31.
    for (int i = 0; i < digits; ++i)
        v = (v << 4) | hexDigit(s[i]);
    return v;
}
} // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
constexpr GUID guidFromString(const char (&s)[39])
{
    GUID g{};
    // The offsets step over the opening brace at 0 and the dashes at 9, 14, 19 and 24.
    g.Data1 = detail::hexValue(s + 1, 8);
    g.Data2 = uint16_t(detail::hexValue(s + 10, 4));
    g.Data3 = uint16_t(detail::hexValue(s + 15, 4));
    g.Data4[0] = uint8_t(detail::hexValue(s + 20, 2));
    g.Data4[1] = uint8_t(detail::hexValue(s + 22, 2));
    // The last six bytes are the twelve digits from offset 25, kept in text order.
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = uint8_t(detail::hexValue(s + 25 + 2 * i, 2));
    return g;
}

} // namespace kbase
