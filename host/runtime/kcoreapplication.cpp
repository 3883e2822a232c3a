// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcoreapplication.h"

namespace {
// Holds the process-wide service pointers behind the getters and setters. They start null, and
// replacing one deletes nothing, so whoever sets a service must keep it alive until the pointer is
// changed.
KAppTranslators *g_translator = nullptr;
KDcInfoC *g_dcInfo = nullptr;
KAccountSDK *g_accounts = nullptr;
} // namespace

KAppTranslators *KCoreApplication::translator()
{
    return g_translator;
}

void KCoreApplication::setTranslator(KAppTranslators *translator)
{
    g_translator = translator;
}

KDcInfoC *KCoreApplication::getDcInfo()
{
    return g_dcInfo;
}

void KCoreApplication::setDcInfo(KDcInfoC *service)
{
    g_dcInfo = service;
}

KAccountSDK *KCoreApplication::getAccountSDK()
{
    return g_accounts;
}

void KCoreApplication::setAccountSDK(KAccountSDK *service)
{
    g_accounts = service;
}
