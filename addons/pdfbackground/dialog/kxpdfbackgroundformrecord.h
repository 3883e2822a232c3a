// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

class KxPdfBackGroundDlgForm;
struct BackgroundParams;

// Between the settings dialog's controls and a background record: the controls filled
// from a record or with the defaults, a record collected from the controls, and the
// settings event's values read from them.
// Borrows the form and the record for each call; keeps nothing.
class KxPdfBackGroundFormRecord
{
public:
    // The text the path field shows for the found background's own picture.
    static QString currentImageText();

    static void fillDefaults(KxPdfBackGroundDlgForm &ui);
    // The controls as `record` says (update mode); the custom page text included, which
    // the caller then parses.
    static void fill(KxPdfBackGroundDlgForm &ui, const BackgroundParams &record);

    // Rotation, opacity, scale, alignments, offsets and their unit.
    static void collectCommon(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record);
    // A colour record of the chosen colour.
    static void collectColor(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record);
    // The white colour a picture source without a picture previews as.
    static void collectFallback(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record);

    // The values of the settings event of an applied background.
    static QHash<QString, QString> settingsEventParameters(const KxPdfBackGroundDlgForm &ui);
};
