// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the editor window remembers from one run to the next: its size and place, its
// panels (which are shown, how wide) and the zoom. Kept in "window.ini" beside the host
// configuration file, as the recent files are, so a test's configuration keeps it too.
struct WindowStateStore
{
    QByteArray geometry; // QWidget::saveGeometry()
    QByteArray panels;   // QSplitter::saveState() of the thumbnails and the pages
    bool thumbnailsShown = true;
    QString zoom; // "width", "page" or a factor such as "1.25"

    static QString storePath();
    // Empty fields when nothing was kept yet.
    static WindowStateStore load();
    void save() const;
    static void clear();
};
