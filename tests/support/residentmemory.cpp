// SPDX-License-Identifier: GPL-3.0-or-later
#include "residentmemory.h"

#include <QFile>
#include <QList>

#include <unistd.h>

// Multiplies the second field of statm, the resident pages, by the page size: 2500 pages of 4096
// bytes give 10240000.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    // value() yields an empty array when the field is absent; the conversion then fails and the
    // result is -1.
    const qint64 pages = fields.value(1).toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}
