#pragma once

#include "base/kunknown.h"

#include <QImage>
#include <QString>

#include <memory>

struct BackgroundParams;
struct IPdfDocument;

// Another document's background (`--like`), read once and given to every input: its
// settings as they are stored, and its picture, which each document gets a copy of.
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
    // Gives `record` a copy of the source's picture as `document`'s own (S_OK for a colour).
    HRESULT attachPicture(IPdfDocument *document, BackgroundParams *record) const;

private:
    std::unique_ptr<BackgroundParams> m_record; // imageData always null
    QImage m_picture;                           // ARGB32; null for a colour
};
