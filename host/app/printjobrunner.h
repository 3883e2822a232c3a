// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentprinter.h"

#include <QString>

class QWidget;

// Runs a print job on a thread of its own while a progress window with Stop shows how
// far it is, so the windows around it keep painting (the print dialog that just closed
// is drawn over at once) and Stop is answered within a page.
class PrintJobRunner
{
public:
    // Blocks until the job ends, running the event loop meanwhile. `parent` (borrowed)
    // is the window the progress window is modal to.
    static bool run(const DocumentPrinter &printer, const DocumentPrinter::Job &job, QWidget *parent,
                    QString *errorMessage, bool *cancelled);
};
