// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The part of the picture rule (PictureAcceptance) that needs Qt Core alone: the verdicts,
// the bounds and reading the file. The command line checks a picture the core keeps as its
// own bytes with this alone, without loading Qt Gui.
class PictureFile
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

    // The size is compared in mebibytes in single precision, as it always was.
    static bool isFileTooLarge(qint64 bytes);
    static bool needsTooMuchMemory(const QSize &size);

    // The file's bytes, up to kFileReadLimit. Only a plain file is read: a device or pipe
    // could block or never end.
    static Verdict readFile(const QString &path, QByteArray *bytes);
};
