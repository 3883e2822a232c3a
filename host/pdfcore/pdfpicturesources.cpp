#include "pdfcore/pdfpicturesources.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"

#include "model/backgroundparams.h"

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
