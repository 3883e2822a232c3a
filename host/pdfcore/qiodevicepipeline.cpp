/*
 * Feeds the bytes qpdf writes into a Qt device, offering the rest again after a partial write
 * until the block is taken.
 */
#include "pdfcore/qiodevicepipeline.h"

#include <QIODevice>

#include <stdexcept>

QIODevicePipeline::QIODevicePipeline(QIODevice *device)
    : Pipeline("qiodevice", nullptr), m_device(device)
{
}

void QIODevicePipeline::write(unsigned char const *data, size_t len)
{
    while (len > 0) {
        const qint64 written = m_device->write(reinterpret_cast<const char *>(data), qint64(len));
        // Zero counts as failure too, or the loop would never end.
        if (written <= 0)
            throw std::runtime_error(m_device->errorString().toStdString());
        data += written;
        len -= size_t(written);
    }
}

void QIODevicePipeline::finish()
{
}
