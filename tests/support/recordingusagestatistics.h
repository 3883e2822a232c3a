// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/kdcinfoc.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The host's usage-statistics service for tests: keeps every event it is given.
// While it lives it is the application's service.
class RecordingUsageStatistics : public KDcInfoC
{
public:
    using Event = QPair<QString, QHash<QString, QString>>;

    RecordingUsageStatistics();
    ~RecordingUsageStatistics() override;

    QList<Event> events;

    void postGeneralEvent(const QString &name, const QHash<QString, QString> &parameters, unsigned int reserved1,
                          unsigned int reserved2, int probabilityClass, bool flag) override;
};
