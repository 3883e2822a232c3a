// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/iprogress.h"

class KxPdfBackGroundThread;

// The progress sink a worker hands the core; it forwards every report to its worker.
class BGOperatrionProgress : public PDFBackground::IProgress
{
public:
    explicit BGOperatrionProgress(KxPdfBackGroundThread *owner) : m_owner(owner) {}
    void setProgress(int value) override;

private:
    KxPdfBackGroundThread *m_owner; // borrowed: the worker owns the sink
};
