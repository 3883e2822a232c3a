// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The qpdf library the core runs on, for the About box.
class QpdfLibrary
{
public:
    // The version of the qpdf library loaded (QPDF::QPDFVersion()), not the headers'.
    static QString version();
};
