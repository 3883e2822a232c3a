// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <qpdf/QPDFObjectHandle.hh>

struct BackgroundParams;

// The two ways a background's settings are kept in the file: our own page-piece entry,
// which holds the record exactly, and the DocSettings XML of the widespread convention,
// which other tools read and write but which cannot hold a custom page list.
class BackgroundSettingsCodec
{
public:
    static QPDFObjectHandle toPrivateDictionary(const BackgroundParams &record);
    // False (record untouched) when `dict` is not a settings dictionary of ours.
    static bool fromPrivateDictionary(QPDFObjectHandle dict, BackgroundParams *record);

    // `sourcePage`: the 1-based page of a PDF page source (SourceTypePdfPage), named with its file.
    static QByteArray toXml(const BackgroundParams &record, int sourcePage = 0);
    // False (record untouched) when `xml` holds no BackgroundSettings element.
    // *pictureSource tells whether the settings name a source file; one named with a page
    // is a PDF page (SourceTypePdfPage).
    static bool fromXml(const QByteArray &xml, BackgroundParams *record, bool *pictureSource = nullptr);

    // Brings every field of a record read from a file into the record's own range:
    // opacity and colour channels 0..1, a finite scale of 0.01..10 either sign, rotation
    // within a turn, finite offsets within +-1000, known alignments and units, page flags
    // 0 or 1. What is out of range is limited to it; what means nothing (NaN, an unknown
    // code) takes the default. Both readers end with it.
    static void bringIntoRange(BackgroundParams *record);
    static constexpr float kScaleMinimum = 0.01f;
    static constexpr float kScaleLimit = 10.0f;
    static constexpr float kOffsetLimit = 1000.0f;

    // Every field back to the record's defaults; the picture handle is left alone.
    static void resetToDefaults(BackgroundParams *record);
    // A PDF number that reads back as the same float.
    static std::string realText(double value, int decimals = 10);
};
