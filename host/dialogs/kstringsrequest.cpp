// SPDX-License-Identifier: GPL-3.0-or-later
#include "kstringsrequest.h"

#include "base/kbstrtext.h"

using kbase::fromBstr;
using kbase::toBstr;

// Keys are converted to a BSTR for each lookup and freed straight after it; a null map acts as an
// empty one.
bool KStringsRequest::has(const QString &key) const
{
    if (!m_map)
        return false;
    BSTR name = toBstr(key);
    const bool found = m_map->indexOf(name) >= 0;
    SysFreeString(name);
    return found;
}

QString KStringsRequest::value(const QString &key, const QString &defaultValue) const
{
    if (!m_map)
        return defaultValue;
    BSTR name = toBstr(key);
    BSTR text = nullptr;
    const bool found = m_map->valueOf(name, &text) == S_OK;
    SysFreeString(name);
    // A key found with null text also gives the default. The text is copied before the BSTR is
    // freed.
    const QString result = found && text ? fromBstr(text) : defaultValue;
    SysFreeString(text);
    return result;
}

bool KStringsRequest::isTrue(const QString &key) const
{
    return value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
