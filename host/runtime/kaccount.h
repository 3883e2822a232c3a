// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

// The signed-in user as the host knows it.
class KAccount
{
public:
    virtual ~KAccount() = default;
    virtual bool isLogined() const = 0;
    // The user's memberships (their texts are the values), or null when the account has none to tell.
    virtual const QMap<QString, QString> *memberships() const = 0;
};
