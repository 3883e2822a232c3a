// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/kapptranslators.h"

#include <QStringList>

// The host's translator service for tests: records the calls and installs nothing.
class RecordingTranslators : public KAppTranslators
{
public:
    QStringList installs;   // "folder|file,file"
    QStringList uninstalls; // folders

    void installTranslation(const QString &folder, const QStringList &files) override
    {
        installs.append(folder + QLatin1Char('|') + files.join(QLatin1Char(',')));
    }
    void uninstallTranslation(const QString &folder) override { uninstalls.append(folder); }
};
