// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "base/kunknown.h"
#include "picture/pictureacceptance.h"

struct BackgroundParams;
struct IPdfDocument;

// The picture source of the settings dialog: the host's open-file request, the picture
// rule (model/pictureacceptance.h) with its prompts, and the chosen picture until the
// dialog ends.
// Owns: the chosen file's bytes as read when it was chosen, its decoded pixels (for the
// preview and for a core that takes pixels) and its name.
// Borrows: the host's dialog service for each request, and the document and record
// handed to attachTo().
// Another kind of source (a page of a PDF, say) is a sibling of this class with the same
// three steps: choose() with its own filter, a check with its own prompts, attachTo().
class KxPdfBackGroundPictureLoader
{
public:
    // Runs the host's open-file request; the chosen path, or an empty text when the user
    // cancelled or the host has no dialog service. `currentPath` is where it opens.
    QString choose(const QString &currentPath) const;
    // Reads and checks the file at `path`; a refused one is told through a prompt that
    // names the file and why, and leaves the earlier choice as it was.
    bool load(const QString &path);

    bool hasPicture() const { return !m_picture.isNull(); }
    // The decoded picture; null before a choice.
    const QImage *picture() const { return m_picture.isNull() ? nullptr : &m_picture; }
    // Hands the chosen picture to the core into `record`: the file's bytes where the
    // document takes them (IPdfBackgroundSources), else the pixels as ARGB32; the record's
    // auxText gets the file's name.
    HRESULT attachTo(IPdfDocument *document, BackgroundParams *record);
    // Forgets the choice (a picture the core refused is as good as lost).
    void clear();

    // The filter text of the open-file request.
    static QString pictureFilter();
    // A single-button note of the dialog, in its own words.
    static void showTip(const char *message);
    // A single-button note of a refused choice, already translated.
    static void showRefusal(const QString &message);
    // Why the file at `path` (its first `bytes`) was refused, naming it.
    static QString refusalText(PictureAcceptance::Verdict verdict, const QString &path, const QByteArray &bytes);

private:
    // The size a picture's header declares; invalid when it declares none.
    static QSize declaredSize(const QByteArray &bytes);

    QByteArray m_bytes;
    QImage m_picture;
    QString m_name;
};
