// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/pdfmatrix.h"
#include "pdfcore/pdfpagegeometry.h"

struct BackgroundParams;

// Where a background goes on a page. Positions are taken in the page as the reader
// sees it (visible box, /Rotate applied), so the background looks upright whatever
// the page's rotation; the result maps the source into default user space.
class BackgroundPlacement
{
public:
    // Points per unit of BackgroundParams::offsetUnit; percent gives 0 (it depends on
    // the page, see offsetInPoints). Unknown codes count as centimetres.
    static double pointsPerUnit(uint32_t unit);
    // An offset of `value` in `unit` along a page extent of `extent` points.
    static double offsetInPoints(double value, uint32_t unit, double extent);

    // The matrix that takes a source of sourceWidth x sourceHeight (its own space,
    // origin bottom-left) to its place on a page of `page`. Negative scale: the rotated
    // bounding box is fitted into -scale times the page, proportions kept; positive:
    // the source's own size times scale. Rotation turns counter-clockwise about the
    // centre; the aligned position is then moved by the offsets (+x right, +y up).
    static PdfMatrix sourceToUser(const BackgroundParams &record, const PdfPageGeometry &page, double sourceWidth,
                                  double sourceHeight);
};
