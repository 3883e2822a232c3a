// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Asks libjpeg, the decoder most PDF readers use, whether it would start drawing a JPEG
// file: it reads every header and sets the decoder up, as a reader does before the first
// row, without decoding the coded data. Our own marker walk stays the first check; this
// one catches what it cannot know: the limits and refusals of the decoder itself (marker
// lengths it calls bogus, samplings it does not implement, its largest dimension).
class JpegDecoderCheck
{
public:
    static bool accepts(const QByteArray &file);
};
