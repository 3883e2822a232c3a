// SPDX-License-Identifier: GPL-3.0-or-later
#include "clirecordfiller.h"

#include "clioptions.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QFileInfo>

using namespace BackgroundConversion;

void CliRecordFiller::apply(const CliOptions &options, int pageCount, BackgroundParams &record)
{
    if (options.color) {
        record.sourceType = SourceTypeColour;
        setColor(record, options.color->red, options.color->green, options.color->blue);
    }
    if (options.image) {
        record.sourceType = SourceTypePicture;
        // The picture's name goes into the file with it, so show can tell it and a
        // settings file can find it again.
        record.auxText = KWideString(QFileInfo(*options.image).absoluteFilePath());
    }
    if (options.rotation) {
        // A typed value that equals a preset is that preset, as in the dialog's list.
        record.rotation = rotationFromControls(rotationItem(*options.rotation), *options.rotation);
    }
    if (options.opacityPercent)
        record.opacity = opacityFromPercent(*options.opacityPercent);
    if (options.scalePercent) {
        // An absolute size (another tool's, carried over by a settings file) is of the
        // source's own size, without the sign that makes a scale relative to the page.
        record.scale = options.relativeScale ? scaleFromControls(true, *options.scalePercent)
                                             : float(*options.scalePercent / 100.0);
    }
    if (options.verticalAlignItem)
        record.verticalAlign = alignFromItem(*options.verticalAlignItem);
    if (options.horizontalAlignItem)
        record.horizontalAlign = alignFromItem(*options.horizontalAlignItem);
    if (options.verticalOffset)
        record.verticalOffset = offsetFromValue(*options.verticalOffset);
    if (options.horizontalOffset)
        record.horizontalOffset = offsetFromValue(*options.horizontalOffset);
    if (options.unitItem)
        record.offsetUnit = unitFromItem(*options.unitItem);
    if (options.pageKind) {
        // Custom pages set only the text, as the dialog does; the kinds empty it.
        const bool custom = *options.pageKind == ApplyCustomPages;
        setPageSelection(record, *options.pageKind, pageCount, custom ? options.pageText : QString());
    }
}
