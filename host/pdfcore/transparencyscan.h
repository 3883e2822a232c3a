// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// Whether an object graph (a form and what its resources hold) uses transparency: an
// opacity below 1 (/ca, /CA), a soft mask, a blend mode other than Normal, a transparency
// group. What PDF/A-1 forbids, looked for before a PDF page is imported into such a
// document. Only dictionaries are read, never stream data.
namespace TransparencyScan {
// Beyond this many objects the graph is taken to hold transparency: when in doubt, refuse.
constexpr int kMaxObjects = 100000;
bool holdsTransparency(QPDFObjectHandle object);
} // namespace TransparencyScan
