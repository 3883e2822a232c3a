// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"
#include "picture/picturefile.h"

#include <QByteArray>
#include <QString>

#include <mutex>

struct BackgroundParams;
struct IPdfDocument;

// A picture file for a background, read once for every input: its own bytes, taken by
// the model's picture rule without decoding a pixel. The core embeds the bytes as they
// are, so a very large JPEG costs its file size, not its pixels. What the core must
// decode (a PNG with transparency: 256 MiB of pixels at 8192 x 8192) it decodes once,
// for the first job that places it; every job then paints that one picture, read only,
// so the jobs cost one picture's memory, not one each. Only a file the core must decode
// loads the pixel library (and Qt Gui) to be read.
class CliPicture
{
public:
    CliPicture() = default;
    ~CliPicture();
    CliPicture(const CliPicture &) = delete;
    CliPicture &operator=(const CliPicture &) = delete;

    // False with *error when the rule refuses the file.
    bool load(const QString &path, QString *error);

    QString path() const { return m_path; }
    // Lends `record` the one picture made from the file's bytes (the record's own
    // picture, if any, released through `document`); the core's status of making it
    // otherwise. Safe to call from several jobs at once, each with its own document.
    HRESULT attachTo(IPdfDocument *document, BackgroundParams *record) const;
    // The handle attachTo lends: a record lets go of it before it is released, since
    // only this picture releases it. Null until attachTo has made it (read it in a job
    // after its attachTo, which orders the two).
    void *lentPicture() const;

private:
    // The dialog's rule: a file kept as its bytes checked by its header as the core reads
    // it, anything else read by the pixel library as the dialog reads it.
    static PictureFile::Verdict inspect(const QByteArray &bytes);

    QString m_path;
    QByteArray m_bytes;
    mutable std::once_flag m_made;
    mutable void *m_picture = nullptr; // the core's picture, once made
    mutable HRESULT m_status = S_OK;   // why it could not be made
};
