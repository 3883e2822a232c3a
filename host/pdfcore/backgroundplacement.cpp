// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundplacement.h"

#include "record/backgroundparams.h"

#include <algorithm>
#include <cmath>

namespace {

// Exact values at the quarter turns keep the written matrices free of 1e-17 noise.
void cosSin(int degrees, double *c, double *s)
{
    // In C++ the remainder of a negative angle is negative, so a full turn is added and the sum
    // reduced again: -90 becomes 270, and 450 becomes 90.
    const int d = ((degrees % 360) + 360) % 360;
    switch (d) {
    case 0:
        *c = 1, *s = 0;
        return;
    case 90:
        *c = 0, *s = 1;
        return;
    case 180:
        *c = -1, *s = 0;
        return;
    case 270:
        *c = 0, *s = -1;
        return;
    default: {
        const double r = d * M_PI / 180.0;
        *c = std::cos(r);
        *s = std::sin(r);
    }
    }
}

} // namespace

double BackgroundPlacement::pointsPerUnit(uint32_t unit)
{
    switch (unit) {
    case OffsetUnitPoint:
        return 1.0;
    case OffsetUnitInch:
        return 72.0;
    case OffsetUnitMillimetre:
        return 72.0 / 25.4;
    case OffsetUnitPica:
        return 12.0;
    case OffsetUnitPercent:
        return 0.0;
    case OffsetUnitCentimetre:
    default:
        return 72.0 / 2.54;
    }
}

double BackgroundPlacement::offsetInPoints(double value, uint32_t unit, double extent)
{
    if (!std::isfinite(value))
        return 0;
    // Percent has to be handled before pointsPerUnit, which gives 0 for it and would drop the
    // offset. 5 percent of a 600 point extent is 30 points.
    if (unit == OffsetUnitPercent)
        return value / 100.0 * extent;
    return value * pointsPerUnit(unit);
}

PdfMatrix BackgroundPlacement::sourceToUser(const BackgroundParams &record, const PdfPageGeometry &page,
                                            double sourceWidth, double sourceHeight)
{
    const double pw = page.viewWidth();
    const double ph = page.viewHeight();
    double c = 1, s = 0;
    cosSin(record.rotation, &c, &s);
    // The upright box around the turned source: 200 x 100 turned by 90 degrees needs 100 x 200.
    const double bw = std::fabs(sourceWidth * c) + std::fabs(sourceHeight * s);
    const double bh = std::fabs(sourceWidth * s) + std::fabs(sourceHeight * c);

    // A scale of zero, NaN or infinity is taken as -1, which fits the box to the whole page.
    double scale = std::isfinite(record.scale) && record.scale != 0 ? double(record.scale) : -1.0;
    double f = scale;
    // The smaller ratio wins, so neither side overruns. A 300 x 200 box on a 600 x 800 page at
    // -0.5 gives min(1, 2) = 1. An empty box gives 0 instead of a division by zero.
    if (scale < 0)
        f = (bw > 0 && bh > 0) ? std::min(-scale * pw / bw, -scale * ph / bh) : 0;

    // cx and cy are the centre of the box, so aligning to an edge keeps half the scaled box away
    // from it. In the view y grows upwards, which is why vertical 0 (top) subtracts from ph.
    double cx = pw / 2;
    if (record.horizontalAlign == 0)
        cx = bw * f / 2;
    else if (record.horizontalAlign == 2)
        cx = pw - bw * f / 2;
    double cy = ph / 2;
    if (record.verticalAlign == 0)
        cy = ph - bh * f / 2;
    else if (record.verticalAlign == 2)
        cy = bh * f / 2;
    cx += offsetInPoints(record.horizontalOffset, record.offsetUnit, pw);
    cy += offsetInPoints(record.verticalOffset, record.offsetUnit, ph);

    double v[6];
    page.viewToUser(v);
    // PdfMatrix applies left to right: centre the source on the origin, size it, turn
    // it, move it to its place in the view, then into user space.
    return PdfMatrix::fromTranslate(-sourceWidth / 2, -sourceHeight / 2) * PdfMatrix::fromScale(f, f)
           * PdfMatrix(c, s, -s, c, 0, 0) * PdfMatrix::fromTranslate(cx, cy)
           * PdfMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}
