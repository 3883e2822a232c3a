// SPDX-License-Identifier: GPL-3.0-or-later
#include "kbstrtext.h"

namespace kbase {

BSTR toBstr(const QString &text)
{
    // The length is passed along, so zero characters inside the text survive here and in
    // fromBstr().
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), uint32_t(text.size()));
}

QString fromBstr(BSTR text)
{
    return text ? QString::fromUtf16(text, int(SysStringLen(text))) : QString();
}

} // namespace kbase
