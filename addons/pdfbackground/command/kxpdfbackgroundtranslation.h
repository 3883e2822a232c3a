// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Keeps the plug-in's catalogue installed while at least one background command lives:
// the first command installs it, the last one to go removes it. GUI thread only.
class KxPdfBackGroundTranslation
{
public:
    static void commandCreated();
    static void commandDestroyed();

    // The plug-in's folder, without a trailing separator.
    static QString pluginFolder();
    // The folder the catalogues are installed from: the plug-in folder and "/mui/".
    static QString catalogueFolder();

    static int liveCommandCount();
    static bool isInstalled();
};
