// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The poppler library pages are drawn and searched with, for the About box.
class PopplerLibrary
{
public:
    // The version of the poppler Qt library loaded (Poppler::Version::string()).
    static QString version();
    // The name of that library: "poppler-qt5" or "poppler-qt6".
    static QString name();
};
