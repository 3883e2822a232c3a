// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "irostrings.h"

#include <QPair>
#include <QString>
#include <QVector>

// The entries behind a read-only string map and the answers its operations give:
// insertion order kept, keys compared exactly, the first match wins.
class KStringTable
{
public:
    void add(const QString &key, const QString &value) { m_entries.append({key, value}); }
    const QVector<QPair<QString, QString>> &entries() const { return m_entries; }

    HRESULT count(uint32_t *out) const;
    HRESULT toText(BSTR *out) const;
    HRESULT keyAt(uint32_t index, BSTR *out) const;
    HRESULT valueAt(uint32_t index, BSTR *out) const;
    HRESULT valueOf(BSTR key, BSTR *out) const;
    int32_t indexOf(BSTR key) const;

private:
    QVector<QPair<QString, QString>> m_entries;
};
