// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kaccount.h"

#include <memory>

// The host's account service. Our host has no online accounts: it answers from the host
// configuration ([Account] SignedIn, Memberships as a list), read afresh at each call.
class KAccountSDK
{
public:
    virtual ~KAccountSDK();
    // The account of that name (empty: the current one), borrowed until the next call; null when none.
    virtual KAccount *getAccount(const QString &name);

private:
    std::unique_ptr<KAccount> m_current;
};
