// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The chunks of a PNG file that a PDF needs to hold its image data as it is: the
// header, the palette, whether it has transparency, and the compressed image data.
// Nothing is decoded; read() checks every chunk's CRC and walks the compressed data
// once to make sure it holds exactly the picture's rows.
class PngChunks
{
public:
    // False for anything that is not a complete, undamaged PNG file.
    static bool read(const QByteArray &file, PngChunks *out);

    // Whether a PDF can take the compressed data as it is, under FlateDecode with the
    // PNG predictors: not interlaced, no transparency, gray, RGB or paletted.
    bool embeddable() const;
    // Samples per pixel: 1 for gray and paletted, 3 for RGB.
    int colours() const { return colourType == 2 ? 3 : 1; }
    bool paletted() const { return colourType == 3; }

    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    bool hasTransparency = false; // a tRNS chunk, or an alpha channel
    QByteArray palette;           // RGB triples, as the file gives them
    QByteArray imageData;         // the IDAT chunks' data, concatenated
    QByteArray iccProfile;        // an iCCP chunk's profile, zlib-compressed as stored

private:
    bool validHeader() const;
    bool imageDataComplete() const;
    qint64 rowBytes() const;
};
