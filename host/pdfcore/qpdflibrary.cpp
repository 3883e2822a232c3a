// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/qpdflibrary.h"

#include <qpdf/QPDF.hh>

QString QpdfLibrary::version()
{
    // Converted because QPDFVersion() returns a std::string, which fromStdString reads as UTF-8.
    return QString::fromStdString(QPDF::QPDFVersion());
}
