// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordingpdfdocument.h"

#include "base/kunknownimpl.h"
#include "interfaces/ipreviewdocument.h"

#include <atomic>

// A preview document for tests: renders a plain grey page of the requested size, or
// fails on request; its PDF document records what the preview worker did to it.
class RecordingPreviewDocument : public KUnknownImpl<IPreviewDocument>
{
public:
    RecordingPdfDocument pdf;
    std::atomic<bool> renderable{true};
    std::atomic<bool> renderFails{false};
    std::atomic<int> renders{0};

    int32_t isRenderable() override { return renderable ? 1 : 0; }
    int32_t renderPage(int32_t page, const QColor &background, QImage *image, const QRectF &target,
                       bool keepAspect) override;
    void close() override {}
    IPdfDocument *pdfDocument() override { return &pdf; }
};
