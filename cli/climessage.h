// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One line on standard error, "pdfbackground: <message>", in the system's encoding, flushed
// so that it stands before whatever the program writes next. The program and the batch
// library both say what went wrong through it.
void printMessage(const QString &message);
