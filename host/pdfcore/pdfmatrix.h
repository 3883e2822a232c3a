// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

// An affine matrix as PDF writes one, [a b c d e f]: a point (x, y) goes to
// (a x + c y + e, b x + d y + f), and m * n applies m first, then n. The names of the
// entries are QTransform's (m11 = a, m12 = b, m21 = c, m22 = d, dx = e, dy = f); the core
// keeps a class of its own so that placing a background needs Qt Core alone.
class PdfMatrix
{
public:
    PdfMatrix() = default; // the identity
    PdfMatrix(double m11, double m12, double m21, double m22, double dx, double dy)
        : m_11(m11), m_12(m12), m_21(m21), m_22(m22), m_dx(dx), m_dy(dy)
    {
    }
    static PdfMatrix fromScale(double sx, double sy) { return PdfMatrix(sx, 0, 0, sy, 0, 0); }
    static PdfMatrix fromTranslate(double dx, double dy) { return PdfMatrix(1, 0, 0, 1, dx, dy); }

    double m11() const { return m_11; }
    double m12() const { return m_12; }
    double m21() const { return m_21; }
    double m22() const { return m_22; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }

    PdfMatrix operator*(const PdfMatrix &then) const;
    // The matrix that undoes this one; the identity when there is none (a singular one).
    PdfMatrix inverted() const;
    // The smallest upright rectangle holding the mapped corners of `rect`.
    QRectF mapRect(const QRectF &rect) const;

private:
    double m_11 = 1;
    double m_12 = 0;
    double m_21 = 0;
    double m_22 = 1;
    double m_dx = 0;
    double m_dy = 0;
};
