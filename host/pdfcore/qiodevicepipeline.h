#pragma once

#include <qpdf/Pipeline.hh>

class QIODevice;

// The end of a qpdf pipeline that writes into a Qt device (a QSaveFile, a QBuffer).
// A failed write throws, so QPDFWriter stops instead of producing a short file.
class QIODevicePipeline : public Pipeline
{
public:
    explicit QIODevicePipeline(QIODevice *device); // borrowed
    void write(unsigned char const *data, size_t len) override;
    void finish() override;

private:
    QIODevice *m_device;
};
