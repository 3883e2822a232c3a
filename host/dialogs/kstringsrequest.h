// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/irostrings.h"

#include <QString>

// Reads a host request map: the first value for a key, or the given default.
class KStringsRequest
{
public:
    explicit KStringsRequest(IROStringsMap *map) : m_map(map) {}

    bool has(const QString &key) const;
    QString value(const QString &key, const QString &defaultValue = QString()) const;
    bool isTrue(const QString &key) const;

private:
    IROStringsMap *m_map; // borrowed for the call
};
