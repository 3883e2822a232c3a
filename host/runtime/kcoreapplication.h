// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class KAppTranslators;
class KDcInfoC;
class KAccountSDK;

// The host's application-wide services. The program that hosts plug-ins sets them
// up at start; a process without them (a command-line tool, a test) answers null.
class KCoreApplication
{
public:
    // Borrowed; null when the host has no translator service.
    static KAppTranslators *translator();
    static void setTranslator(KAppTranslators *translator);
    // Borrowed; null when the host records no usage statistics.
    static KDcInfoC *getDcInfo();
    static void setDcInfo(KDcInfoC *service);
    // Borrowed; null when the host has no account service.
    static KAccountSDK *getAccountSDK();
    static void setAccountSDK(KAccountSDK *service);
};
