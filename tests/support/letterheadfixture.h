// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A letterhead PDF as a user's stationery is: text in an embedded font, a vector logo
// and a small picture, made with QPdfWriter. The tests and the benchmark share it.
namespace LetterheadFixture {

// Where the logo is, in points from the page's top-left corner: a pure blue square of
// kLogoSide points. The picture (pure green) lies right of it; the heading text is black.
constexpr double kLogoLeft = 36;
constexpr double kLogoTop = 36;
constexpr double kLogoSide = 72;
constexpr double kPictureLeft = 126;
constexpr double kPictureSide = 36;

// The heading text on page n (1-based): "Letterhead of the Example Works, sheet n".
QString headingOf(int page);

// `pages` A4 pages, each with the logo, the picture and the heading, and, when
// `withAnnotation`, a text annotation on the first page (which an import leaves out).
bool write(const QString &path, int pages = 1, bool withAnnotation = false);

} // namespace LetterheadFixture
