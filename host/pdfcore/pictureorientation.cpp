// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pictureorientation.h"

#include <cmath>

// Turns an orientation number into the matrix that shows a picture upright, and reads the number
// back from such a matrix. fromTag() brings a file's value into 1 to 8, shownSize() gives the size
// after the turn, and unitSquareTo() expects that turned size, not the stored one. ofMatrix()
// tests its guess by calling unitSquareTo() again, so the signs in both must change together.
int PictureOrientation::fromTag(int tag)
{
    return tag >= 1 && tag <= 8 ? tag : 1;
}

QSize PictureOrientation::shownSize(int orientation, const QSize &stored)
{
    return orientation >= 5 ? stored.transposed() : stored;
}

PdfMatrix PictureOrientation::unitSquareTo(int orientation, const QSizeF &shown)
{
    const double w = shown.width();
    const double h = shown.height();
    // PdfMatrix(m11, m12, m21, m22, dx, dy) is the PDF matrix [a b c d e f]. The unit
    // square's (0,1) is the stored picture's top-left corner.
    switch (orientation) {
    case 2:
        return PdfMatrix(-w, 0, 0, h, w, 0);
    case 3:
        return PdfMatrix(-w, 0, 0, -h, w, h);
    case 4:
        return PdfMatrix(w, 0, 0, -h, 0, h);
    case 5:
        return PdfMatrix(0, -h, -w, 0, w, h);
    case 6:
        // For 300 x 400 shown, (x, y) goes to (300y, 400 - 400x): the stored top-left corner (0,1)
        // lands at (300,400), the top right, a clockwise quarter turn.
        return PdfMatrix(0, -h, w, 0, 0, h);
    case 7:
        return PdfMatrix(0, h, w, 0, 0, 0);
    case 8:
        return PdfMatrix(0, h, -w, 0, w, 0);
    default:
        return PdfMatrix(w, 0, 0, h, 0, 0);
    }
}

int PictureOrientation::ofMatrix(const PdfMatrix &m)
{
    const bool straight = m.m12() == 0 && m.m21() == 0 && m.m11() != 0 && m.m22() != 0;
    const bool turned = m.m11() == 0 && m.m22() == 0 && m.m12() != 0 && m.m21() != 0;
    int orientation = 1;
    if (straight)
        orientation = m.m11() > 0 ? (m.m22() > 0 ? 1 : 4) : (m.m22() > 0 ? 2 : 3);
    else if (turned)
        orientation = m.m12() < 0 ? (m.m21() < 0 ? 5 : 6) : (m.m21() > 0 ? 7 : 8);
    else
        return 1;
    // In a quarter turn m21 carries the shown width and m12 the height.
    const QSizeF shown =
        straight ? QSizeF(std::abs(m.m11()), std::abs(m.m22())) : QSizeF(std::abs(m.m21()), std::abs(m.m12()));
    // Only the translation unitSquareTo() gives: anything else is another placement.
    const PdfMatrix expected = unitSquareTo(orientation, shown);
    // qFuzzyCompare is relative and matches nothing but 0 against 0; adding 1 to both sides lets a
    // tiny rounding error pass.
    return qFuzzyCompare(expected.dx() + 1, m.dx() + 1) && qFuzzyCompare(expected.dy() + 1, m.dy() + 1) ? orientation
                                                                                                        : 1;
}
