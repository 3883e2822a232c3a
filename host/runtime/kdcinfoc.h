// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

// The host's usage-statistics service. Off unless [UsageStatistics] Enabled is true;
// then each event is appended as one JSON line to "usage-events.jsonl" in the user's
// data folder (or [UsageStatistics] File). Nothing leaves the machine.
class KDcInfoC
{
public:
    virtual ~KDcInfoC() = default;

    virtual void postGeneralEvent(const QString &name, const QHash<QString, QString> &parameters,
                                  unsigned int reserved1, unsigned int reserved2, int probabilityClass, bool flag);

    static bool isEnabled();
    static QString eventFile();
};
