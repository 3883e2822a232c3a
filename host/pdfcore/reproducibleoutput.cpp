// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/reproducibleoutput.h"

#include <cstdio>
#include <optional>

namespace {

std::optional<qint64> sourceDateEpoch()
{
    bool ok = false;
    // An unset variable or a text such as "12ab" leaves ok false, and a negative number is turned
    // down below; both count as not set.
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    return ok && seconds >= 0 ? std::optional<qint64>(seconds) : std::nullopt;
}

} // namespace

bool ReproducibleOutput::enabled()
{
    return sourceDateEpoch().has_value();
}

QDateTime ReproducibleOutput::now()
{
    const std::optional<qint64> epoch = sourceDateEpoch();
    return epoch ? QDateTime::fromSecsSinceEpoch(*epoch, Qt::UTC) : QDateTime::currentDateTimeUtc();
}

QByteArray ReproducibleOutput::pdfDate()
{
    // Taken once, so that date and time belong to the same moment even around midnight.
    const QDateTime moment = now();
    const QDate date = moment.date();
    const QTime time = moment.time();
    char text[32];
    // The fixed Z holds because now() gives UTC on both paths. An epoch of 86400 becomes
    // "D:19700102000000Z".
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02dZ", date.year(), date.month(), date.day(), time.hour(),
                  time.minute(), time.second());
    return QByteArray(text);
}
