// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "irostrings.h"
#include "kstringtable.h"

// The operations of a read-only string map over a KStringTable. `UnknownBase` says how
// the object counts references (a stack object does not, a returned one does).
template <class UnknownBase>
class KROStringsMapOps : public UnknownBase
{
public:
    void add(const QString &key, const QString &value) { m_table.add(key, value); }
    const QVector<QPair<QString, QString>> &entries() const { return m_table.entries(); }

    HRESULT count(uint32_t *out) override { return m_table.count(out); }
    HRESULT reserved1() override { return E_NOTIMPL; }
    HRESULT reserved2() override { return HRESULT(0xFFFFFFFFu); }
    HRESULT toText(BSTR *out) override { return m_table.toText(out); }
    HRESULT keyAt(uint32_t index, BSTR *out) override { return m_table.keyAt(index, out); }
    HRESULT valueAt(uint32_t index, BSTR *out) override { return m_table.valueAt(index, out); }
    HRESULT valueOf(BSTR key, BSTR *out) override { return m_table.valueOf(key, out); }
    int32_t indexOf(BSTR key) override { return m_table.indexOf(key); }

private:
    KStringTable m_table;
};
