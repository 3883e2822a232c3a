// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct BackgroundParams;
class CliOptions;

// Writes the settings a command line gives into a record through the conversions the
// settings dialog uses, so a file made here reads back in the dialog as if made there.
// Settings not given are left as the record has them; the picture itself is the
// runner's, since attaching one needs the document.
class CliRecordFiller
{
public:
    static void apply(const CliOptions &options, int pageCount, BackgroundParams &record);
};
