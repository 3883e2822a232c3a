#include "clipicture.h"

#include "core/ipdfbackgroundsources.h"
#include "core/ipdfdocument.h"
#include "model/backgroundparams.h"
#include "pdfcore/backgroundpicture.h"

#include "base/comptr.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
// The dialog's limit, compared in megabytes as a float as the dialog compares it.
constexpr float kMaxFileMegabytes = 20.0f;

bool tooManyPixels(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4 > BackgroundPicture::maxPixelBytes();
}
} // namespace

bool CliPicture::load(const QString &path, QString *error)
{
    m_path = path;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("cannot read the picture \"%1\"").arg(path);
        return false;
    }
    if (info.size() == 0) {
        *error = QStringLiteral("the picture \"%1\" is empty").arg(path);
        return false;
    }
    if (float(double(info.size()) / (1024.0 * 1024.0)) > kMaxFileMegabytes) {
        *error = QStringLiteral("the picture \"%1\" is larger than 20 MiB").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the picture \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    m_bytes = file.readAll();
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        *error = QStringLiteral("cannot decode the picture \"%1\": %2").arg(path, reader.errorString());
        return false;
    }
    const QSize announced = reader.size();
    if (announced.isValid() && tooManyPixels(announced)) {
        *error = QStringLiteral("the picture \"%1\" is too large: %2 x %3 pixels")
                     .arg(path)
                     .arg(announced.width())
                     .arg(announced.height());
        return false;
    }
    return true;
}

HRESULT CliPicture::attachTo(IPdfDocument *document, BackgroundParams *record)
{
    if (ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document))
        return sources->attachPictureFile(record, m_bytes, nullptr, nullptr);
    const QImage &pixels = decoded();
    if (pixels.isNull())
        return E_INVALIDARG;
    return document->attachPicture(record, pixels.width(), pixels.height(), pixels.constBits());
}

const QImage &CliPicture::decoded()
{
    std::call_once(m_decodeOnce, [this] {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A photograph taken sideways carries its turn in EXIF; place it upright, as viewers show it.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull() && !tooManyPixels(image.size()))
            m_decoded = image.convertToFormat(QImage::Format_ARGB32);
    });
    return m_decoded;
}
