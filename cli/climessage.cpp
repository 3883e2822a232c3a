// SPDX-License-Identifier: GPL-3.0-or-later
#include "climessage.h"

#include <cstdio>

// Writes one prefixed line to stderr; the converted bytes outlive the call.
void printMessage(const QString &message)
{
    std::fprintf(stderr, "pdfbackground: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}
