// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/devicepipeline.h"

#include <QIODevice>

#include <stdexcept>

namespace {
// Output collects in memory and goes to the device once 64 KiB are held; finish() sends the
// remainder.
constexpr int kBlockSize = 64 * 1024;
}

DevicePipeline::DevicePipeline(QIODevice *device) : Pipeline("qiodevice", nullptr), m_device(device)
{
    m_block.reserve(kBlockSize);
}

void DevicePipeline::write(unsigned char const *data, size_t len)
{
    m_block.append(reinterpret_cast<const char *>(data), int(len));
    // A threshold, not a cap: 65,535 bytes held plus 10 more leave as 65,545.
    if (m_block.size() >= kBlockSize && !flushBlock())
        throw std::runtime_error(m_failure.toStdString());
}

void DevicePipeline::finish()
{
    flushBlock();
}

bool DevicePipeline::flushBlock()
{
    const char *data = m_block.constData();
    qint64 left = m_block.size();
    // The device may take only part, so the rest is offered again; after a recorded failure, later
    // blocks are dropped unsent.
    while (left > 0 && m_failure.isEmpty()) {
        const qint64 written = m_device->write(data, left);
        if (written <= 0)
            m_failure = m_device->errorString();
        data += written;
        left -= written;
    }
    m_block.clear();
    return m_failure.isEmpty();
}
