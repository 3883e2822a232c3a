// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>

// Draws a PDF page with three independent renderers (poppler's pdftoppm, MuPDF's
// `mutool draw`, Ghostscript's `gs`) and samples pixels, so that a test can tell what
// each reader shows. What one shows and another does not is a fault of the file.
// Every renderer draws the page's visible box (the CropBox), turned by its /Rotate.
namespace RendererCheck {

enum class Renderer { Poppler, MuPdf, Ghostscript };

QVector<Renderer> all();
QString name(Renderer renderer);

// Page `page` (1-based) of `pdf` at `dpi`; a null image when the renderer failed, with
// *error saying why.
QImage render(Renderer renderer, const QString &pdf, int page, double dpi, QString *error = nullptr);

// A point of the page as the reader shows it, as fractions of its width and height
// from the top left corner, and the colour expected there.
struct Sample
{
    QPointF where;
    QColor expected;
    QString what; // named in the message when the sample disagrees
};

// The colour at `where` (fractions as in Sample).
QColor colorAt(const QImage &image, QPointF where);
// Whether two colours differ by at most `tolerance` in every channel.
bool near(const QColor &a, const QColor &b, int tolerance);

// Draws the page with `renderers` and compares every sample; empty when all of them
// show the expected colours, otherwise one line per renderer and sample that does not.
// The default resolution keeps a page of a few hundred points small and quick.
QString mismatches(const QString &pdf, int page, const QVector<Sample> &samples,
                   const QVector<Renderer> &renderers = all(), double dpi = 24, int tolerance = 28);

} // namespace RendererCheck
