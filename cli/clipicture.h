// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QByteArray>
#include <QString>

struct BackgroundParams;
struct IPdfDocument;

// A picture file for a background, read once for every input: its own bytes, taken by
// the model's picture rule without decoding a pixel. The core embeds the bytes as they
// are, so a very large JPEG costs its file size, not its pixels.
class CliPicture
{
public:
    // False with *error when the rule refuses the file.
    bool load(const QString &path, QString *error);

    QString path() const { return m_path; }
    // Gives `record` a picture of `document`'s own from the file's bytes. Safe to call
    // from several jobs at once, each with its own document.
    HRESULT attachTo(IPdfDocument *document, BackgroundParams *record) const;

private:
    QString m_path;
    QByteArray m_bytes;
};
