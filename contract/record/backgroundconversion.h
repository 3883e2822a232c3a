// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "applyrangekind.h"
#include "backgroundparams.h"

#include <QString>

// Conversions between the settings controls and the record's fields, shared by the
// settings dialog and the command line so that both store exactly the same numbers.
namespace BackgroundConversion {

// Halves go upward: 2.5 gives 3, -2.5 gives -2.
int roundHalfUp(double value);

// Colour channels 0..255, stored in the record's red, blue, green order.
float channelToField(int channel);
int fieldToChannel(float field);
void setColor(BackgroundParams &record, int red, int green, int blue);
void color(const BackgroundParams &record, int *red, int *green, int *blue);

// Size relative to the page: percent 1..1000 gives -percent/100; not relative gives -1.0.
float scaleFromControls(bool relative, int percent);
bool isRelativeScale(float scale);
int percentFromScale(float scale);

// Rotation list: items 0, 1, 2 are the presets 90, 0, -90; item 3 is the custom value.
constexpr int kRotationCustomItem = 3;
int rotationFromControls(int item, int customValue);
int rotationItem(int rotation);

float opacityFromPercent(int percent);
int percentFromOpacity(float opacity);

// Alignment lists: items 0..2 are the codes; anything else is centre.
uint32_t alignFromItem(int item);
int alignItem(uint32_t code);

// Offsets are whole numbers within -1000..1000.
float offsetFromValue(int value);
int valueFromOffset(float offset);

// Unit lists: "cm", "inch", "percent", "mm", "Pica", "point".
uint32_t unitFromItem(int item);
int unitItem(uint32_t code);

// Page selection. Custom pages set only the text; the other kinds empty it and reset
// both page indices. Even pages on a document of fewer than 2 pages keep the odd flag.
void setPageSelection(BackgroundParams &record, ApplyRangeKind kind, int pageCount,
                      const QString &customText = QString());
ApplyRangeKind pageSelection(const BackgroundParams &record);

} // namespace BackgroundConversion
