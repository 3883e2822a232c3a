// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingpreviewdocument.h"

// Counts each call before deciding whether to refuse it, so failed renders and pages other than 0
// show in the tally too.
int32_t RecordingPreviewDocument::renderPage(int32_t page, const QColor &background, QImage *image,
                                             const QRectF &target, bool)
{
    ++renders;
    if (renderFails || page != 0)
        return 0;
    *image = QImage(target.size().toSize(), QImage::Format_ARGB32);
    image->fill(background.darker(110));
    return 1;
}
