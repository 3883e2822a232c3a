// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTransform>

#include <string>

// The numbers of the content the core writes, as operand text: six decimals, no exponent.
// qpdf's QPDFMatrix::unparse writes five, which would change the bytes of every file we
// write and the tests that pin them; one place formats them all instead.
class PdfOperands
{
public:
    static std::string number(double value);
    // "a b c d e f", the operands of a cm operator.
    static std::string matrix(const QTransform &m);
};
