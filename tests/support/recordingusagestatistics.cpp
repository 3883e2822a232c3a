// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingusagestatistics.h"

#include "runtime/kcoreapplication.h"

// Registers itself as the application's statistics service when constructed and appends each
// posted event's name and parameters to a list; the remaining arguments are dropped.
RecordingUsageStatistics::RecordingUsageStatistics()
{
    KCoreApplication::setDcInfo(this);
}

RecordingUsageStatistics::~RecordingUsageStatistics()
{
    // Another service may have been registered since; that one stays in place.
    if (KCoreApplication::getDcInfo() == this)
        KCoreApplication::setDcInfo(nullptr);
}

void RecordingUsageStatistics::postGeneralEvent(const QString &name, const QHash<QString, QString> &parameters,
                                                unsigned int, unsigned int, int, bool)
{
    events.append({name, parameters});
}
