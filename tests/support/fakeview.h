// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ikview.h"

// A main window's view for tests: it shows whatever document the test puts in it.
class FakeView : public IKView
{
public:
    IPdfDocument *document = nullptr; // borrowed
    IPdfDocument *pdfDocument() override { return document; }
};
