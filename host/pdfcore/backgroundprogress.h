// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/iprogress.h"

#include <cstddef>

// The progress of one background operation as a part from..to of the sink's 0..100, and
// whether the user asked to stop it.
class BackgroundProgress
{
public:
    explicit BackgroundProgress(PDFBackground::IProgress *sink) : m_sink(sink) {}

    void setRange(int from, int to);
    bool cancelled() const;
    // `done` of `total` steps of this operation are finished.
    void report(size_t done, size_t total);

private:
    PDFBackground::IProgress *m_sink; // borrowed, may be null
    int m_from = 0;
    int m_to = 100;
};
