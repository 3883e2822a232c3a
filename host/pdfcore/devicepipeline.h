// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/Pipeline.hh>

#include <QByteArray>
#include <QString>

class QIODevice;

// The end of a qpdf pipeline that writes into a Qt device (a QSaveFile, a QBuffer).
// A failed write throws, so QPDFWriter stops instead of producing a short file. Writes
// are gathered into blocks: qpdf writes token by token, and the device may be unbuffered.
// qpdf finishes the pipeline from a destructor, where nothing may throw: a failure of
// the last block is kept in failure(), which the caller checks after the write.
class DevicePipeline : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice *device); // borrowed
    void write(unsigned char const *data, size_t len) override;
    void finish() override;
    // Why the device did not take everything; empty when it did.
    QString failure() const { return m_failure; }

private:
    bool flushBlock();

    QIODevice *m_device;
    QByteArray m_block;
    QString m_failure;
};
