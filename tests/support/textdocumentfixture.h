// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// A PDF of text and vector drawing, written with QPdfWriter at test time, for the tests
// of printing and finding: each page says "Page n" on its first line, then its own
// lines; a black square 40 pt wide sits 20 pt from its top-left corner, so a reader can
// tell which way up and where the page was put; a few lines and a circle are drawn.
namespace TextDocumentFixture {

struct Page
{
    QSizeF size = QSizeF(595, 842); // points, as shown
    QStringList lines;              // below "Page n"
    QColor paper = Qt::white;       // the page's ground
};

// Writes `pages` to `path`; false when the file cannot be written.
bool write(const QString &path, const QVector<Page> &pages);

} // namespace TextDocumentFixture
