// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/picturefile.h"

class QImage;

// Which picture files are taken as a background, for the settings dialog and the command
// line alike: a plain file of at most 20 MiB that Qt reads as a picture whose 32-bit
// pixels fit the PDF core's bound. The checks that need no pixels (file size, header,
// declared size, EXIF orientation) run without decoding, so that a caller handing the
// core the file's own bytes never decodes; decode() is for whoever needs the pixels.
// The verdicts, bounds and readFile() are PictureFile's (Qt Core alone).
class PictureAcceptance : public PictureFile
{
public:
    // Qt 6's picture readers refuse, by default, any picture over 128 MB (Qt 5's had no
    // bound), which would refuse pictures kMaxPixelBytes takes. Each program sets Qt's
    // bound once at start-up, before anything is read: kMaxPixelBytes for the 32-bit
    // pixels it counts, twice that because Qt decodes 16-bit pictures to 64-bit pixels.
    // What goes beyond kMaxPixelBytes is still refused by the checks below.
    static constexpr qint64 kReaderAllocationLimit = 2 * kMaxPixelBytes;
    static void setReaderAllocationLimit();

    // The header alone: a format Qt reads, a declared size within the pixel bound.
    // *shownSize (when given) receives the size as shown, an EXIF orientation applied.
    static Verdict inspect(const QByteArray &bytes, QSize *shownSize = nullptr);
    // The pixels, decoded once with an EXIF orientation applied (a photograph taken
    // sideways is placed upright, as viewers show it). A declared size over the bound is
    // refused before decoding, the decoded size after.
    static Verdict decode(const QByteArray &bytes, QImage *image);
};
