// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/pdfmatrix.h"

#include <QSize>

// How a picture's stored pixels are turned to be shown upright, numbered as EXIF numbers
// them (1: as stored, 6: turned 90 degrees clockwise, 2/4/5/7: mirrored). The picture is
// placed turned rather than having its pixels turned, so a file's own data can be kept.
class PictureOrientation
{
public:
    // An EXIF orientation tag's value, 1 for anything it does not define.
    static int fromTag(int tag);
    // The size shown for pixels stored at `stored` (sides swapped by the quarter turns).
    static QSize shownSize(int orientation, const QSize &stored);
    // The matrix that paints an image (the unit square, its first row at the top) upright
    // into the rectangle 0,0 to shown.width() x shown.height().
    static PdfMatrix unitSquareTo(int orientation, const QSizeF &shown);
    // The orientation a matrix made by unitSquareTo() paints, 1 for any other matrix.
    static int ofMatrix(const PdfMatrix &matrix);
};
