// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;

// Which picture files are taken as a background, for the settings dialog and the command
// line alike: a plain file of at most 20 MiB that Qt reads as a picture whose 32-bit
// pixels fit the PDF core's bound. The checks that need no pixels (file size, header,
// declared size, EXIF orientation) run without decoding, so that a caller handing the
// core the file's own bytes never decodes; decode() is for whoever needs the pixels.
class PictureAcceptance
{
public:
    enum Verdict {
        Accepted,
        Unreadable,    // no plain readable file
        FileTooLarge,  // over 20 MiB
        NotAPicture,   // no header Qt reads, no size in it, or pixels that do not decode
        TooManyPixels, // over kMaxPixelBytes as 32-bit pixels
    };

    // The largest picture, in bytes of its 32-bit pixels, that the PDF core takes.
    static constexpr qint64 kMaxPixelBytes = qint64(256) * 1024 * 1024;
    // One byte more than the largest file that passes, to read no more than that.
    static constexpr qint64 kFileReadLimit = qint64(20) * 1024 * 1024 + 2;

    // Qt 6's picture readers refuse, by default, any picture over 128 MB (Qt 5's had no
    // bound), which would refuse pictures the bound above takes. Each program sets Qt's
    // bound once at start-up, before anything is read: kMaxPixelBytes for the 32-bit
    // pixels it counts, twice that because Qt decodes 16-bit pictures to 64-bit pixels.
    // What goes beyond kMaxPixelBytes is still refused by the checks below.
    static constexpr qint64 kReaderAllocationLimit = 2 * kMaxPixelBytes;
    static void setReaderAllocationLimit();

    // The size is compared in mebibytes in single precision, as it always was.
    static bool isFileTooLarge(qint64 bytes);
    static bool needsTooMuchMemory(const QSize &size);

    // The file's bytes, up to kFileReadLimit. Only a plain file is read: a device or pipe
    // could block or never end.
    static Verdict readFile(const QString &path, QByteArray *bytes);
    // The header alone: a format Qt reads, a declared size within the pixel bound.
    // *shownSize (when given) receives the size as shown, an EXIF orientation applied.
    static Verdict inspect(const QByteArray &bytes, QSize *shownSize = nullptr);
    // The pixels, decoded once with an EXIF orientation applied (a photograph taken
    // sideways is placed upright, as viewers show it). A declared size over the bound is
    // refused before decoding, the decoded size after.
    static Verdict decode(const QByteArray &bytes, QImage *image);
};
