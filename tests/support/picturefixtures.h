// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Picture files made at test time, one for each kind a user may pick.
namespace PictureFixtures {

struct Picture
{
    QString name;     // a file name with the usual extension
    QByteArray bytes; // empty when this system cannot make that kind
};

// The top half red, the bottom half blue: the orientation can be read from the pixels.
QImage halves(const QSize &size);
QByteArray encoded(const QImage &image, const char *format, int quality = -1);
// A 16-bit-per-channel PNG.
QByteArray png16(const QSize &size);
// A paletted PNG whose palette has a fully transparent entry (the left half).
QByteArray palettedPngWithTransparency(const QSize &size);
// A GIF written here from its format (uncompressed LZW codes), at most 256 colours.
QByteArray gif(const QImage &image);
// A four-component JPEG as the Adobe convention stores it (inverted CMYK); empty when
// the build has no libjpeg.
QByteArray cmykJpeg(const QImage &image);
// `jpeg` with an EXIF segment whose orientation is `orientation` (6: turn 90 degrees
// clockwise to show it upright).
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);
// One of each of the above at `size`.
QList<Picture> all(const QSize &size);
// A valid black-and-white PNG of `size`: a small file whose picture needs far more memory
// than its bytes suggest.
QByteArray bilevelPng(const QSize &size);

} // namespace PictureFixtures
