// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/kaccountsdk.h"
#include "runtime/kcoreapplication.h"

#include <optional>

// The host's account service for tests; while it lives it is the application's.
class ScriptedAccounts : public KAccountSDK, public KAccount
{
public:
    ScriptedAccounts() { KCoreApplication::setAccountSDK(this); }
    ~ScriptedAccounts() override
    {
        // Leaves a service registered after this one in place.
        if (KCoreApplication::getAccountSDK() == this)
            KCoreApplication::setAccountSDK(nullptr);
    }

    bool hasAccount = true;
    bool signedIn = false;
    // Unset makes memberships() return null, which differs from a set but empty map.
    std::optional<QMap<QString, QString>> membershipList;

    // Only the empty name finds an account, and that account is this same object, so it lives no
    // longer than the service.
    KAccount *getAccount(const QString &name) override { return hasAccount && name.isEmpty() ? this : nullptr; }
    bool isLogined() const override { return signedIn; }
    const QMap<QString, QString> *memberships() const override { return membershipList ? &*membershipList : nullptr; }
};
