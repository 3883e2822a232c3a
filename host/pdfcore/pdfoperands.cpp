// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfoperands.h"

#include "pdfcore/backgroundsettingscodec.h"

#include <cmath>

// Turns numbers and matrices into operand text; each matrix entry passes through number(), so a
// single infinite or NaN entry makes the whole matrix throw.
std::string PdfOperands::number(double value)
{
    if (!std::isfinite(value))
        throw NotFinite();
    return BackgroundSettingsCodec::realText(value, 6);
}

std::string PdfOperands::matrix(const PdfMatrix &m)
{
    return number(m.m11()) + " " + number(m.m12()) + " " + number(m.m21()) + " " + number(m.m22()) + " "
           + number(m.dx()) + " " + number(m.dy());
}
