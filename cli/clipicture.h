#pragma once

#include <QImage>
#include <QString>

// A picture file for a background, checked as the settings dialog checks it (at most
// 20 MiB, must decode) and against the core's pixel limit before a pixel is decoded, so
// a small file claiming a huge size is refused without exhausting memory.
class CliPicture
{
public:
    // Non-premultiplied ARGB32, ready for the core. False with *error.
    static bool load(const QString &path, QImage *image, QString *error);
};
