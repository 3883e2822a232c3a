// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/pdfmatrix.h"

#include <stdexcept>
#include <string>

// The numbers of the content the core writes, as operand text: six decimals, no exponent.
// qpdf's QPDFMatrix::unparse writes five, which would change the bytes of every file we
// write and the tests that pin them; one place formats them all instead.
class PdfOperands
{
public:
    // A number that is not finite (a placement divided by a page without area, say) has
    // no operand text: writing 0 instead would hide the background without a word.
    struct NotFinite : std::domain_error
    {
        NotFinite() : std::domain_error("a number of the background's placement is not finite") {}
    };

    // Throws NotFinite for infinity and NaN.
    static std::string number(double value);
    // "a b c d e f", the operands of a cm operator.
    static std::string matrix(const PdfMatrix &m);
};
