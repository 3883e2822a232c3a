// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfmatrix.h"

#include <algorithm>

// Combines, inverts and applies affine matrices, treating a point as a row vector. The product
// therefore applies the left matrix first, and the right one also transforms the left one's
// translation. Inversion answers a singular matrix with the identity, so a caller cannot tell that
// case from the result alone.
PdfMatrix PdfMatrix::operator*(const PdfMatrix &o) const
{
    return PdfMatrix(m_11 * o.m_11 + m_12 * o.m_21, m_11 * o.m_12 + m_12 * o.m_22, m_21 * o.m_11 + m_22 * o.m_21,
                     m_21 * o.m_12 + m_22 * o.m_22, m_dx * o.m_11 + m_dy * o.m_21 + o.m_dx,
                     m_dx * o.m_12 + m_dy * o.m_22 + o.m_dy);
}

PdfMatrix PdfMatrix::inverted() const
{
    if (m_12 == 0 && m_21 == 0) {
        // Scaled and moved only: each axis on its own, exactly where it can be.
        if (m_11 == 0 || m_22 == 0)
            return PdfMatrix();
        const double sx = 1.0 / m_11;
        const double sy = 1.0 / m_22;
        // With scale 2 and offset 10, the inverse has scale 0.5 and offset -5: 5 maps to 20, and
        // 20 back to 5.
        return PdfMatrix(sx, 0, 0, sy, -m_dx * sx, -m_dy * sy);
    }
    const double determinant = m_11 * m_22 - m_12 * m_21;
    if (determinant == 0)
        return PdfMatrix();
    const double d = 1.0 / determinant;
    return PdfMatrix(m_22 * d, -m_12 * d, -m_21 * d, m_11 * d, (m_21 * m_dy - m_22 * m_dx) * d,
                     (m_12 * m_dx - m_11 * m_dy) * d);
}

QRectF PdfMatrix::mapRect(const QRectF &rect) const
{
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()};
    double left = 0, right = 0, top = 0, bottom = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double x = m_11 * corners[i].x() + m_21 * corners[i].y() + m_dx;
        const double y = m_12 * corners[i].x() + m_22 * corners[i].y() + m_dy;
        // The first corner seeds the bounds; starting from 0 would stretch them to the origin. All
        // four corners count, since rotation or a negative scale can make any of them the extreme.
        left = i ? std::min(left, x) : x;
        right = i ? std::max(right, x) : x;
        top = i ? std::min(top, y) : y;
        bottom = i ? std::max(bottom, y) : y;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
