// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The settings dialog's preview, measured in process: one refresh is reopening the
// one-page preview file, adding the background and rendering 224 x 316; against it, a
// bare poppler load and render of a page. Prints "name median_ms" lines.
namespace BenchPreview {

// `page`: the one-page file; `photo`: the picture; `photoPage`: that page with the photo
// already on it at full size (poppler's cost of showing the photo). `runs` per measure.
bool run(const QString &page, const QString &photo, const QString &photoPage, int runs);

} // namespace BenchPreview
