// SPDX-License-Identifier: GPL-3.0-or-later
#include "kstringtable.h"

#include "kbstrtext.h"

// Answers lookups by position and by key over an ordered list of text pairs, handing each text out
// as a new BSTR. valueOf() relies on indexOf(), a linear scan that stops at the first match, so a
// later entry with the same key is reached only by its index. A failed lookup returns before *out
// is written.
HRESULT KStringTable::count(uint32_t *out) const
{
    *out = uint32_t(m_entries.size());
    return S_OK;
}

HRESULT KStringTable::toText(BSTR *out) const
{
    QString text;
    for (const auto &entry : m_entries)
        text += entry.first + QLatin1Char('=') + entry.second + QStringLiteral("\r\n");
    *out = kbase::toBstr(text);
    return S_OK;
}

HRESULT KStringTable::keyAt(uint32_t index, BSTR *out) const
{
    if (index >= uint32_t(m_entries.size()))
        return KRO_E_INDEX;
    *out = kbase::toBstr(m_entries[int(index)].first);
    return S_OK;
}

HRESULT KStringTable::valueAt(uint32_t index, BSTR *out) const
{
    if (index >= uint32_t(m_entries.size()))
        return KRO_E_INDEX;
    *out = kbase::toBstr(m_entries[int(index)].second);
    return S_OK;
}

HRESULT KStringTable::valueOf(BSTR key, BSTR *out) const
{
    const int32_t index = indexOf(key);
    if (index < 0)
        return E_FAIL;
    *out = kbase::toBstr(m_entries[index].second);
    return S_OK;
}

int32_t KStringTable::indexOf(BSTR key) const
{
    // A null key becomes a null QString, which compares equal to an empty one and so finds an
    // entry whose key is empty.
    const QString wanted = kbase::fromBstr(key);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == wanted)
            return i;
    }
    return -1;
}
