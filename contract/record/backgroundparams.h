// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kwidestring.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct IPdfDocument;

// Unit codes of BackgroundParams::offsetUnit.
enum OffsetUnit : uint32_t {
    OffsetUnitPoint = 0,
    OffsetUnitInch = 1,
    OffsetUnitMillimetre = 2,
    OffsetUnitCentimetre = 3,
    OffsetUnitPica = 4,
    OffsetUnitPercent = 10,
};

// What BackgroundParams::sourceType says the background is made of. The numbers are stored
// (in our page-piece entry and in the record the core fills), so they never change.
enum SourceType : uint32_t {
    SourceTypeColour = 0,  // a solid colour filling the page box; imageData stays null
    SourceTypePicture = 1, // a picture file; imageData is the core's picture handle
    SourceTypePdfPage = 2, // a page of another PDF file; imageData is the core's PDF-page handle
};

// One page background as the plug-in and the PDF core exchange it. The core reads and
// writes the record in place, so the field order, types and layout are fixed (160 bytes).
struct BackgroundParams
{
    uint32_t sourceType = SourceTypeColour; // a SourceType, kept as its stored number
    void *imageData = nullptr;              // picture or PDF-page handle, set only by the core
    KWideString auxText;                    // the core's own (source file name); carried unchanged
    float scale = -1.0f;                    // negative: -scale times the page (-1.0 = 100 %)
    int32_t rotation = 0;                   // whole degrees, positive counter-clockwise
    uint32_t auxWord1 = 0;                  // the core's own ("on top")
    float opacity = 1.0f;                   // 0.0 invisible .. 1.0 opaque
    uint32_t auxWord2 = 0;                  // the core's own (text alignment)
    float red = 1.0f;                       // channels 0.0..1.0, stored red, blue, green
    float blue = 1.0f;
    float green = 1.0f;
    uint32_t verticalAlign = 1;    // 0 top, 1 centre, 2 bottom
    uint32_t horizontalAlign = 1;  // 0 left, 1 centre, 2 right
    float verticalOffset = 0.0f;   // in offsetUnit, +y up
    float horizontalOffset = 0.0f; // in offsetUnit, +x right
    uint32_t offsetUnit = OffsetUnitCentimetre;
    uint32_t auxFlag1 = 1; // the core's own (shown when printing)
    uint32_t auxFlag2 = 1; // the core's own (shown on screen)
    int32_t pageIndex1 = -1;
    int32_t pageIndex2 = -1;
    uint32_t evenPages = 1;    // 1: pages 2, 4, 6, ... take the background
    uint32_t oddPages = 1;     // 1: pages 1, 3, 5, ... take the background
    KWideString pageRangeText; // the custom page list as typed, e.g. "1,3,5-9"

    BackgroundParams() = default;

    // The preview's copy: strings copied deeply, everything else by value. The copy's
    // imageData is a plain handle that stays owned by the record it was copied from.
    std::unique_ptr<BackgroundParams> previewCopy() const;

    // Frees a record its owner is done with: the core releases its picture first.
    // Without a core a picture handle cannot be released and is left to the core.
    static void release(BackgroundParams *record, IPdfDocument *core);

private:
    BackgroundParams(const BackgroundParams &) = default;
    BackgroundParams &operator=(const BackgroundParams &) = default;
};

static_assert(sizeof(void *) == 8, "the record layout assumes 64-bit handles");
static_assert(sizeof(BackgroundParams) == 160, "record size shared with the PDF core");
static_assert(offsetof(BackgroundParams, imageData) == 8);
static_assert(offsetof(BackgroundParams, auxText) == 16);
static_assert(offsetof(BackgroundParams, scale) == 48);
static_assert(offsetof(BackgroundParams, rotation) == 52);
static_assert(offsetof(BackgroundParams, auxWord1) == 56);
static_assert(offsetof(BackgroundParams, opacity) == 60);
static_assert(offsetof(BackgroundParams, auxWord2) == 64);
static_assert(offsetof(BackgroundParams, red) == 68);
static_assert(offsetof(BackgroundParams, blue) == 72);
static_assert(offsetof(BackgroundParams, green) == 76);
static_assert(offsetof(BackgroundParams, verticalAlign) == 80);
static_assert(offsetof(BackgroundParams, horizontalAlign) == 84);
static_assert(offsetof(BackgroundParams, verticalOffset) == 88);
static_assert(offsetof(BackgroundParams, horizontalOffset) == 92);
static_assert(offsetof(BackgroundParams, offsetUnit) == 96);
static_assert(offsetof(BackgroundParams, auxFlag1) == 100);
static_assert(offsetof(BackgroundParams, auxFlag2) == 104);
static_assert(offsetof(BackgroundParams, pageIndex1) == 108);
static_assert(offsetof(BackgroundParams, pageIndex2) == 112);
static_assert(offsetof(BackgroundParams, evenPages) == 116);
static_assert(offsetof(BackgroundParams, oddPages) == 120);
static_assert(offsetof(BackgroundParams, pageRangeText) == 128);
