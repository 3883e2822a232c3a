// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// A background below full opacity for a document that may hold no transparency (PDF/A-1):
// blended with white before it is stored. That is exact, not an approximation: a
// background is painted first, on the paper and nothing else, so what shows through it is
// white.
namespace PaperBlend {
// A colour component (0..1, white at 1) at `opacity` over white.
double component(double value, double opacity);
// The image at `opacity` over white through its /Decode array, its samples (a JPEG's own
// bytes) untouched: each component's range moves toward white. False, and the image as it
// was, for a colour space with no corner that is white (a palette, Lab, separations).
bool fade(QPDFObjectHandle image, double opacity);
} // namespace PaperBlend
