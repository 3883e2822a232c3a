// SPDX-License-Identifier: GPL-3.0-or-later
// BackgroundPicture's members that hand out or take Qt Gui's images: here, so that the
// core itself needs no Qt Gui; whoever calls them links this library.
#include "pdfcore/backgroundpicture.h"

#include "pdfpixels/qtpicturepixels.h"

BackgroundPicture *BackgroundPicture::create(const QImage &image)
{
    return fromPixels(QtPicturePixels::wrap(QtPicturePixels::normalized(image)), 1);
}

QImage BackgroundPicture::image() const
{
    return QtPicturePixels::upright(QtPicturePixels::imageOf(storedPixels(0)), m_orientation);
}
