// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// Every option of the command line, named once: the parser, the help text, the settings
// file's keys and the messages all read their names from here.
enum class CliOptionId {
    Output,
    OutputDir,
    InPlace,
    Incremental,
    FilesFrom,
    Jobs,
    Deterministic,
    Quiet,
    Verbose,
    Report,
    Password,
    Pages,
    Settings,
    Like,
    Color,
    Image,
    Pdf,
    PdfPage,
    PdfPages,
    Rotate,
    Opacity,
    Scale,
    Valign,
    Halign,
    Voffset,
    Hoffset,
    Unit,
    Help,
    Version,
};

struct CliOptionEntry
{
    CliOptionId id;
    const char *name;       // "--output"
    const char *shortName;  // "-o", or null
    const char *valueName;  // "FILE"; null for a switch
    const char *help;       // one or more lines; "\n" breaks them
    const char *settingKey; // the key `show` prints for a look, placement or source setting; null otherwise
    const char *heading;    // starts a group in the help, or null
};

class CliOptionTable
{
public:
    static const std::vector<CliOptionEntry> &all();
    // Null when `name` (long or short) is no option.
    static const CliOptionEntry *find(const QString &name);
    static const CliOptionEntry *findSettingKey(const QString &key);
    static const CliOptionEntry &entry(CliOptionId id);
    static QString name(CliOptionId id) { return QString::fromLatin1(entry(id).name); }
    // The options part of the help text.
    static QString helpText();
};
