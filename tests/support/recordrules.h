// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/backgroundparams.h"

#include <QString>

#include <cmath>

// The rules every record the core finds in a file satisfies, whatever the file held,
// stated apart from the core's own code so tests and fuzz programs can check them.
namespace RecordRules {

// The first field that breaks them, or an empty string.
inline QString brokenField(const BackgroundParams &r)
{
    auto within = [](float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; };
    // A colour, a picture or a page of a PDF file.
    if (r.sourceType > SourceTypePdfPage)
        return QStringLiteral("sourceType");
    if (!std::isfinite(r.scale) || r.scale == 0.0f || std::fabs(r.scale) > 10.0f)
        return QStringLiteral("scale");
    if (r.rotation < -360 || r.rotation > 360)
        return QStringLiteral("rotation");
    if (!within(r.opacity, 0, 1))
        return QStringLiteral("opacity");
    if (!within(r.red, 0, 1) || !within(r.green, 0, 1) || !within(r.blue, 0, 1))
        return QStringLiteral("colour");
    if (r.verticalAlign > 2 || r.horizontalAlign > 2)
        return QStringLiteral("alignment");
    if (!within(r.verticalOffset, -1000, 1000) || !within(r.horizontalOffset, -1000, 1000))
        return QStringLiteral("offset");
    switch (r.offsetUnit) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
        break;
    default:
        return QStringLiteral("unit");
    }
    if (r.pageIndex1 < -1 || r.pageIndex2 < -1 || r.evenPages > 1 || r.oddPages > 1)
        return QStringLiteral("pages");
    return QString();
}

} // namespace RecordRules
