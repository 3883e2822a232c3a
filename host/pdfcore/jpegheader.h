// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>

// What a PDF needs to know to hold a JPEG file as it is (DCTDecode), read from the
// file's markers alone: nothing is decoded.
class JpegHeader
{
public:
    // Reads every marker segment (the coded data between them is skipped, not decoded).
    // False for anything that is not a JPEG a PDF reader can decode as DCTDecode: 8-bit
    // baseline, extended or progressive Huffman coding with 1, 3 or 4 components, a
    // height given in the frame header, and tables and scans a decoder accepts.
    static bool read(const QByteArray &file, JpegHeader *out);

    int width = 0;
    int height = 0;
    int components = 0;
    // Four components stored as Adobe's convention does (APP14), that is with 0 for full
    // ink: a PDF reader needs /Decode [1 0 1 0 1 0 1 0] to show them right.
    bool invertedCmyk = false;
    int orientation = 1;   // EXIF's, 1 when there is none
    QByteArray iccProfile; // the embedded colour profile, its chunks joined; empty for none

private:
    static bool readFrame(const unsigned char *segment, int length, JpegHeader *header);
    static bool validHuffmanTables(const unsigned char *segment, int length, unsigned *defined);
    static bool validQuantisationTables(const unsigned char *segment, int length, unsigned *defined);
    static bool scanComponentsUsable(const unsigned char *frame, int components, const unsigned char *scan,
                                     unsigned quantDefined, unsigned huffmanDefined, bool progressive);
    static bool validScan(const unsigned char *segment, int length, bool progressive, int components);
    // Where the coded data that starts at `at` ends: at the next marker, or the file's end.
    static int endOfEntropyData(const unsigned char *file, int size, int at);
    static int exifOrientation(const unsigned char *segment, int length);
    // Joins the profile's chunks in their order; empty when one is missing.
    static QByteArray joinedProfile(const QMap<int, QByteArray> &chunks, int count);
};
