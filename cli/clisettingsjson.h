// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

struct BackgroundParams;

// A found background's settings as the command line names them, as one JSON object:
// the numbers are the ones the settings dialog would show for the same record. The same
// object read back gives the settings as the options would (`--settings`).
class CliSettingsJson
{
public:
    // What a settings object says, as option values: each key with its value as it would
    // be written after the option, in the order of the object.
    struct Settings
    {
        QList<QPair<QString, QString>> values;
        bool picture = false; // "source": "image"
        bool pdf = false;     // "source": "pdf"
        bool relativeScale = true;
    };

    // What the core tells of a record's source beyond the record itself.
    struct Source
    {
        QSize pictureSize;  // as shown; invalid: none to tell
        QString pdfFile;    // a page of another PDF: its file (absolute); empty otherwise
        int pdfPage = 0;    // the page shown on every page, with pdfMapping 0
        int pdfMapping = 0; // 0 one page, else 1 + the index in CliOptions::pdfMappingNames()
    };

    // Indented over several lines; with an `input`, one line that names it first.
    static QByteArray toJson(const BackgroundParams &record, const Source &source, const QString &input = QString());
    // False with *error when `json` is not such an object or holds a key show never prints.
    static bool fromJson(const QByteArray &json, Settings *settings, QString *error);
};
