#pragma once

#include "base/kunknown.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <mutex>

struct BackgroundParams;
struct IPdfDocument;

// A picture file for a background, read once for every input: its own bytes, checked as
// the settings dialog checks a file (not empty, at most 20 MiB, a picture by its header,
// within the core's pixel limit by its header) without decoding a pixel. The core embeds
// the bytes as they are; a very large JPEG costs its file size, not its pixels.
class CliPicture
{
public:
    // False with *error when the file cannot be used.
    bool load(const QString &path, QString *error);

    QString path() const { return m_path; }
    // Gives `record` a picture of `document`'s own from the file's bytes. Safe to call
    // from several jobs at once, each with its own document.
    HRESULT attachTo(IPdfDocument *document, BackgroundParams *record);

private:
    // Documents that take no file bytes get pixels, decoded once for all of them.
    const QImage &decoded();

    QString m_path;
    QByteArray m_bytes;
    std::once_flag m_decodeOnce;
    QImage m_decoded;
};
