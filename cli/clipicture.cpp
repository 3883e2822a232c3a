#include "clipicture.h"

#include "pdfcore/backgroundpicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
// The dialog's limit, compared in megabytes as a float as the dialog compares it.
constexpr float kMaxFileMegabytes = 20.0f;
} // namespace

bool CliPicture::load(const QString &path, QImage *image, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("cannot read the picture \"%1\"").arg(path);
        return false;
    }
    if (float(double(info.size()) / (1024.0 * 1024.0)) > kMaxFileMegabytes) {
        *error = QStringLiteral("the picture \"%1\" is larger than 20 MiB").arg(path);
        return false;
    }
    QImageReader reader(path);
    // A photograph taken sideways carries its turn in EXIF; place it upright, as viewers show it.
    reader.setAutoTransform(true);
    const auto tooLarge = [&](const QSize &size) {
        return qint64(size.width()) * size.height() * 4 > BackgroundPicture::maxPixelBytes();
    };
    const QSize announced = reader.size();
    if (announced.isValid() && tooLarge(announced)) {
        *error = QStringLiteral("the picture \"%1\" is too large: %2 x %3 pixels")
                     .arg(path)
                     .arg(announced.width())
                     .arg(announced.height());
        return false;
    }
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        *error = QStringLiteral("cannot decode the picture \"%1\": %2").arg(path, reader.errorString());
        return false;
    }
    if (tooLarge(decoded.size())) {
        *error = QStringLiteral("the picture \"%1\" is too large: %2 x %3 pixels")
                     .arg(path)
                     .arg(decoded.width())
                     .arg(decoded.height());
        return false;
    }
    *image = decoded.convertToFormat(QImage::Format_ARGB32);
    return true;
}
