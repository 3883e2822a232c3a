#include "pdfcore/reproducibleoutput.h"

#include <optional>

namespace {

std::optional<qint64> sourceDateEpoch()
{
    bool ok = false;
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
