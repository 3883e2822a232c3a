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

    static QByteArray toXml(const BackgroundParams &record);
    // False (record untouched) when `xml` holds no BackgroundSettings element.
    // *pictureSource tells whether the settings name a source file.
    static bool fromXml(const QByteArray &xml, BackgroundParams *record, bool *pictureSource = nullptr);

    // Every field back to the record's defaults; the picture handle is left alone.
    static void resetToDefaults(BackgroundParams *record);
    // A PDF number that reads back as the same float.
    static std::string realText(double value, int decimals = 10);
};
