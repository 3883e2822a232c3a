// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundconversion.h"

#include <algorithm>
#include <cmath>

namespace BackgroundConversion {

namespace {
// The index is the item number. Both rotation functions index up to kRotationCustomItem, so the
// table needs at least that many entries.
constexpr int kRotationPresets[] = {90, 0, -90};
// unitFromItem() and unitItem() share this order. Both fall back to centimetres, so that entry has
// to stay first.
constexpr uint32_t kUnitByItem[] = {OffsetUnitCentimetre, OffsetUnitInch, OffsetUnitPercent,
                                    OffsetUnitMillimetre, OffsetUnitPica, OffsetUnitPoint};
constexpr int kCentreItem = 1;
constexpr int kOffsetLimit = 1000;
} // namespace

int roundHalfUp(double value)
{
    // Halves go upwards, also below zero: 2.5 gives 3, but -2.5 gives -2.
    return int(std::floor(value + 0.5));
}

float channelToField(int channel)
{
    return float(channel / 255.0);
}

int fieldToChannel(float field)
{
    // The fraction is cut off, not rounded: 0.5 gives 127.
    return int(field * 255);
}

void setColor(BackgroundParams &record, int red, int green, int blue)
{
    record.red = channelToField(red);
    record.blue = channelToField(blue);
    record.green = channelToField(green);
}

void color(const BackgroundParams &record, int *red, int *green, int *blue)
{
    *red = fieldToChannel(record.red);
    *green = fieldToChannel(record.green);
    *blue = fieldToChannel(record.blue);
}

float scaleFromControls(bool relative, int percent)
{
    if (!relative)
        return -1.0f;
    // The lower bound of 1 keeps the result below zero, which is how isRelativeScale() knows it:
    // 250 gives -2.5, 0 gives -0.01.
    return float(-std::clamp(percent, 1, 1000) / 100.0);
}

bool isRelativeScale(float scale)
{
    return scale < 0;
}

int percentFromScale(float scale)
{
    // Rounding absorbs the float error: -0.29 is stored slightly short of 29 percent and still
    // gives 29.
    return std::clamp(roundHalfUp(std::fabs(double(scale)) * 100), 1, 1000);
}

int rotationFromControls(int item, int customValue)
{
    if (item >= 0 && item < kRotationCustomItem)
        return kRotationPresets[item];
    return customValue;
}

int rotationItem(int rotation)
{
    for (int item = 0; item < kRotationCustomItem; ++item) {
        // A custom angle equal to a preset comes back as that preset: 90 gives item 0.
        if (kRotationPresets[item] == rotation)
            return item;
    }
    return kRotationCustomItem;
}

float opacityFromPercent(int percent)
{
    return float(percent / 100.0);
}

int percentFromOpacity(float opacity)
{
    return roundHalfUp(double(opacity) * 100);
}

uint32_t alignFromItem(int item)
{
    return (item >= 0 && item <= 2) ? uint32_t(item) : uint32_t(kCentreItem);
}

int alignItem(uint32_t code)
{
    return code <= 2 ? int(code) : kCentreItem;
}

float offsetFromValue(int value)
{
    return float(std::clamp(value, -kOffsetLimit, kOffsetLimit));
}

int valueFromOffset(float offset)
{
    return roundHalfUp(double(offset));
}

uint32_t unitFromItem(int item)
{
    if (item >= 0 && item < int(std::size(kUnitByItem)))
        return kUnitByItem[item];
    return OffsetUnitCentimetre;
}

int unitItem(uint32_t code)
{
    const auto *found = std::find(std::begin(kUnitByItem), std::end(kUnitByItem), code);
    return found == std::end(kUnitByItem) ? 0 : int(found - std::begin(kUnitByItem));
}

void setPageSelection(BackgroundParams &record, ApplyRangeKind kind, int pageCount, const QString &customText)
{
    switch (kind) {
    case ApplyCustomPages:
        // The odd and even flags and the page indexes keep their earlier values, so with an empty
        // text pageSelection() answers from those flags.
        record.pageRangeText = KWideString(customText);
        return;
    case ApplyOddPages:
        record.evenPages = 0;
        record.oddPages = 1;
        break;
    case ApplyEvenPages:
        record.evenPages = 1;
        // A one-page document has no even page, so its only page is taken through the odd flag;
        // pageSelection() then reads the record as ApplyAllPages.
        record.oddPages = pageCount < 2 ? 1 : 0;
        break;
    case ApplyAllPages:
    default:
        record.evenPages = 1;
        record.oddPages = 1;
        break;
    }
    record.pageIndex1 = -1;
    record.pageIndex2 = -1;
    // A text left here would override the flags just set, because pageSelection() tests it first.
    record.pageRangeText.clear();
}

ApplyRangeKind pageSelection(const BackgroundParams &record)
{
    if (!record.pageRangeText.isEmpty())
        return ApplyCustomPages;
    if (record.oddPages == 1 && record.evenPages == 1)
        return ApplyAllPages;
    if (record.oddPages == 1)
        return ApplyOddPages;
    if (record.evenPages == 1)
        return ApplyEvenPages;
    return ApplyAllPages;
}

} // namespace BackgroundConversion
