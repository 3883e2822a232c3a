// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundparams.h"

#include "interfaces/ipdfdocument.h"

// Copies and frees background records; a copy shares the picture handle, so release() suits only
// the record that owns it.
std::unique_ptr<BackgroundParams> BackgroundParams::previewCopy() const
{
    // make_unique could not reach the private copy constructor.
    return std::unique_ptr<BackgroundParams>(new BackgroundParams(*this));
}

void BackgroundParams::release(BackgroundParams *record, IPdfDocument *core)
{
    if (!record)
        return;
    if (record->imageData && core)
        core->releasePicture(record);
    delete record;
}
