// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace PDFBackground {

// The sink through which the PDF core reports the progress of a long operation and
// learns that the user wants it stopped. The core calls it on the worker's thread.
class IProgress
{
public:
    virtual ~IProgress() = default;
    // How far the operation is, 0 to 100; called on the core's (the worker's) thread.
    virtual void setProgress(int value) { (void)value; }

    // Written once (false to true) on the GUI thread, polled by the core between pages.
    std::atomic<bool> cancelRequested{false};
};

} // namespace PDFBackground
