#include "clilikesource.h"

#include "cliexitcode.h"

#include "core/ipdfdocument.h"
#include "model/backgroundparams.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"

CliLikeSource::CliLikeSource() = default;
CliLikeSource::~CliLikeSource() = default;

bool CliLikeSource::load(const QString &path, const QString &password, QString *error, int *exitCode)
{
    *exitCode = CliExitBadInput;
    ComPtr<PdfDocument> document = PdfDocument::openInMemory(path, password, error, nullptr);
    if (!document)
        return false;
    BackgroundParams found;
    if (!document->hasBackground(&found, nullptr)) {
        *error = QStringLiteral("\"%1\" has no background to copy").arg(path);
        *exitCode = CliExitNoBackground;
        return false;
    }
    if (const BackgroundPicture *picture = BackgroundPicture::fromHandle(found.imageData))
        m_picture = picture->image().convertToFormat(QImage::Format_ARGB32);
    const bool pictureLost = found.sourceType == 1 && m_picture.isNull();
    document->releasePicture(&found);
    if (pictureLost) {
        *error = QStringLiteral("the picture of \"%1\"'s background cannot be read back").arg(path);
        return false;
    }
    m_record = found.previewCopy();
    m_record->imageData = nullptr;
    return true;
}

std::unique_ptr<BackgroundParams> CliLikeSource::newRecord() const
{
    return m_record->previewCopy();
}

HRESULT CliLikeSource::attachPicture(IPdfDocument *document, BackgroundParams *record) const
{
    if (m_picture.isNull())
        return S_OK;
    return document->attachPicture(record, m_picture.width(), m_picture.height(), m_picture.constBits());
}
