// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpicturesources.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfpagesource.h"

#include "record/backgroundparams.h"

// Stores a picture or a page of another PDF as a record's imageData, and reads the settings of
// such a page back. Both attach calls build the new object before they destroy the old handle, so
// a failure leaves the record as it was. Identity and reference counting are passed on to m_owner.
HRESULT PdfPictureSources::QueryInterface(REFIID iid, void **out)
{
    return m_owner->QueryInterface(iid, out);
}

uint32_t PdfPictureSources::AddRef()
{
    return m_owner->AddRef();
}

uint32_t PdfPictureSources::Release()
{
    return m_owner->Release();
}

HRESULT PdfPictureSources::attachPictureFile(BackgroundParams *record, const QByteArray &fileBytes, int32_t *width,
                                             int32_t *height)
{
    if (!record)
        return E_POINTER;
    HRESULT status = E_INVALIDARG;
    BackgroundPicture *picture = BackgroundPicture::fromFile(fileBytes, &status);
    if (!picture)
        return status; // the record keeps what it had
    BackgroundPicture::destroy(record->imageData);
    record->imageData = picture;
    if (width)
        *width = picture->size().width();
    if (height)
        *height = picture->size().height();
    return S_OK;
}

HRESULT PdfPictureSources::attachPdfPage(BackgroundParams *record, const QString &path, int32_t page, uint32_t mapping,
                                         QString *message)
{
    if (!record)
        return E_POINTER;
    QString error;
    QStringList warnings;
    HRESULT status = S_OK;
    // An unknown mapping becomes OnePage, the one mapping whose page number is range-checked:
    // mapping 7 with page 0 on a readable file gives E_BOUNDS.
    PdfPageSource *source =
        PdfPageSource::open(path, page, PdfPageSource::mappingFrom(mapping), &error, &warnings, &status);
    // Text here does not mean failure: a file that opened after repairs leaves its warnings, one
    // per line. The returned status decides.
    if (message)
        *message = source ? warnings.join(QLatin1Char('\n')) : error;
    if (!source)
        return status;
    BackgroundPicture::destroy(record->imageData);
    record->imageData = source;
    record->sourceType = SourceTypePdfPage;
    return S_OK;
}

HRESULT PdfPictureSources::pdfPageOf(const BackgroundParams *record, QString *path, int32_t *page, uint32_t *mapping,
                                     int32_t *pageCount)
{
    // A record holding a picture finds no source here and ends in E_INVALIDARG, as a null record
    // does.
    const PdfPageSource *source = record ? PdfPageSource::fromHandle(record->imageData) : nullptr;
    if (!source)
        return E_INVALIDARG;
    if (path)
        *path = source->filePath();
    // With Cycle or RepeatLast, a source made by attachPdfPage reports 1 here, whatever page was
    // passed in.
    if (page)
        *page = source->page();
    if (mapping)
        *mapping = uint32_t(source->mapping());
    if (pageCount)
        *pageCount = source->pageCount();
    return S_OK;
}
