// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The benchmark's inputs, made here so that every run measures the same files.
namespace BenchInputs {

// `pages` pages of plain running text, one content stream each, one shared font.
bool writeTextPdf(const QString &path, int pages);
// A long multi-chapter document: headings, body text and code in three font families,
// tables and figures that recur (so pages share image and font resources). Returns the
// page count, 0 on failure. `chapters` sets the length.
int writeDocument(const QString &path, int chapters);
// `in` followed by `times - 1` more copies of its pages whose page objects are new but
// whose content streams and resources are the very same objects.
bool writeRepeated(const QString &in, const QString &out, int times);
// A photo-like picture (sky and ground gradients, shapes, grain) saved as JPEG.
bool writePhoto(const QString &path, int width, int height);
// A screenshot-like picture (flat panels, lines of text, few colours) saved as an
// opaque PNG: what a lossless picture a user adds looks like.
bool writeScreenshot(const QString &path, int width, int height);
// One page of `width` x `height` points: a colour fill, or `picture` fitted to it. The
// background page the peers are given.
bool writeBackgroundPage(const QString &path, double width, double height, const QString &colorOrPicture);
// A scan: `pages` pages, each one JPEG of random noise of about `megabytes` MB (noise is
// what keeps a JPEG that large), `distinct` different pictures in turn, every page an image
// object of its own. Written straight to the file, so memory stays small at any size.
bool writeScanned(const QString &path, int pages, int megabytes, int distinct);
// Prints "pages N streams M": the page count and the number of distinct content stream
// objects the pages draw (M < N when pages share their content).
bool printSharing(const QString &path);

} // namespace BenchInputs
