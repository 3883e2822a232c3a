// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Small files that cost a reader without bound: a page tree nested deeper than a stack
// holds, and streams that inflate from a few KB to gigabytes. Made as bytes at test time.
namespace HostileFixtures {

// A PDF of the objects given (numbered from 1, the catalog first), with its xref table.
QByteArray handWrittenPdf(const QVector<QByteArray> &objects);

// One page under `depth` levels of /Pages nodes; `handsDown`: the root carries the
// MediaBox, so that the page inherits it (which makes qpdf push it down level by level).
QByteArray deepPageTree(int depth, bool handsDown);

// `start` followed by spaces up to `decodedBytes`, Flate-compressed twice: the data of a
// stream with /Filter [/FlateDecode /FlateDecode], a few KB for gigabytes.
QByteArray nestedFlateBomb(const QByteArray &start, qint64 decodedBytes);

// A one-page PDF whose page content is nestedFlateBomb(start, decodedBytes), under
// `layers` Flate filters (two or more).
QByteArray pageWithBombContent(const QByteArray &start, qint64 decodedBytes, int layers = 2);

// A one-page PDF that paints a width x height RGB image whose data inflates to
// `decodedBytes` (grey pixels, then spaces).
QByteArray pageWithBombPicture(int width, int height, qint64 decodedBytes);

// A PDF of `pages` pages, each with a content stream of its own that names the page.
bool writeNumberedPages(const QString &path, int pages, const QByteArray &label);

} // namespace HostileFixtures
