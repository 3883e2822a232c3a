// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class KxPdfBackGroundDlgForm;
class QDialog;

// The sizes of the settings dialog. Its sizes are given at 96 dpi and scaled once, at the
// first show, on screens that scale by 1.2 or more; the text fitting sizes the labels by
// their texts, which are wider than the fixed widths made for the translated ones.
// Borrows the dialog and its form for each call; keeps nothing.
class KxPdfBackGroundDpiLayout
{
public:
    // Whether sizes are scaled at the first show.
    static bool isHighDpi();
    // `styleSheet` with every "<n>px" scaled by the style's DPI factor, on screens that
    // scale by 1.2 or more; unchanged otherwise.
    static QString dpiScaledStyleSheet(const QString &styleSheet);
    // The first show's scaling: style sheet, dialog size, margins, fixed sizes (each once),
    // tip icons, then the text fitting where it is on.
    static void adaptToHighDpi(QDialog *dialog, KxPdfBackGroundDlgForm &ui);
    // The host's switch for the text fitting; on unless the host turns it off.
    static bool isAdjustLayoutEnabled();
    static void fitTexts(KxPdfBackGroundDlgForm &ui);

private:
    static void scaleMargins(KxPdfBackGroundDlgForm &ui);
    static void scaleFixedSizes(QDialog *dialog, KxPdfBackGroundDlgForm &ui);
    static void scaleTipIcons(KxPdfBackGroundDlgForm &ui);
};
