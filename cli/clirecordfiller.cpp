#include "clirecordfiller.h"

#include "clioptions.h"

#include "model/backgroundconversion.h"
#include "model/backgroundparams.h"

using namespace BackgroundConversion;

void CliRecordFiller::apply(const CliOptions &options, int pageCount, BackgroundParams &record)
{
    if (options.color) {
        record.sourceType = 0;
        setColor(record, options.color->red, options.color->green, options.color->blue);
    }
    if (options.image)
        record.sourceType = 1;
    if (options.rotation) {
        // A typed value that equals a preset is that preset, as in the dialog's list.
        record.rotation = rotationFromControls(rotationItem(*options.rotation), *options.rotation);
    }
    if (options.opacityPercent)
        record.opacity = opacityFromPercent(*options.opacityPercent);
    if (options.scalePercent)
        record.scale = scaleFromControls(true, *options.scalePercent);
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
        setPageSelection(record, *options.pageKind, pageCount, custom ? options.pageList.text() : QString());
    }
}
