// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"
#include "base/kunknown.h"
#include "record/backgroundrecordptr.h"

#include <QString>

#include <memory>

class PdfDocument;
struct BackgroundParams;

// Another document's background (`--like`), read once and given to every input: its
// settings as they are stored, and its picture as that document keeps it, which the core
// paints into each input as an exact copy (a JPEG stays its own bytes).
class CliLikeSource
{
public:
    CliLikeSource();
    ~CliLikeSource();

    // Opens `path` and reads its background. False with *error and *exitCode (1: it has
    // none, 3: it cannot be read).
    bool load(const QString &path, const QString &password, QString *error, int *exitCode);

    // A new record with the source's settings and no picture yet.
    std::unique_ptr<BackgroundParams> newRecord() const;
    // The source's picture handle, lent to every job (they may use it at once) and
    // released only by this source; null for a colour.
    void *lentPicture() const;

private:
    ComPtr<PdfDocument> m_document;
    BackgroundRecordPtr m_found;                // owns the picture, released through m_document
    std::unique_ptr<BackgroundParams> m_record; // imageData always null
};
