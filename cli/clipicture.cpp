// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipicture.h"

#include "interfaces/ipdfdocument.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/picturepixels.h"
#include "record/backgroundparams.h"

#include <QSize>

// A file the core embeds unchanged is judged by its stored size alone; the pixel library is asked
// for only when that does not apply. If it is unavailable, the file counts as not a picture.
PictureFile::Verdict CliPicture::inspect(const QByteArray &bytes)
{
    QSize stored;
    if (BackgroundPicture::keptAsFile(bytes, &stored))
        return PictureFile::needsTooMuchMemory(stored) ? PictureFile::TooManyPixels : PictureFile::Accepted;
    const PicturePixels *pixels = PicturePixels::instance();
    return pixels ? PictureFile::Verdict(pixels->inspect(bytes)) : PictureFile::NotAPicture;
}

bool CliPicture::load(const QString &path, QString *error)
{
    m_path = path;
    PictureFile::Verdict verdict = PictureFile::readFile(path, &m_bytes);
    if (verdict == PictureFile::Accepted)
        verdict = inspect(m_bytes);
    switch (verdict) {
    case PictureFile::Accepted:
        return true;
    case PictureFile::Unreadable:
        *error = QStringLiteral("cannot read the picture \"%1\"").arg(path);
        break;
    case PictureFile::FileTooLarge:
        *error = QStringLiteral("the picture \"%1\" is larger than 20 MiB").arg(path);
        break;
    // Tells an empty file from an undecodable one, so the bytes may be cleared only after the
    // switch.
    case PictureFile::NotAPicture:
        *error = m_bytes.isEmpty() ? QStringLiteral("the picture \"%1\" is an empty file").arg(path)
                                   : QStringLiteral("cannot decode the picture \"%1\"").arg(path);
        break;
    case PictureFile::TooManyPixels:
        *error = QStringLiteral("the picture \"%1\" is too large: it has more pixels than can be placed").arg(path);
        break;
    }
    m_bytes.clear();
    return false;
}

CliPicture::~CliPicture()
{
    BackgroundPicture::destroy(m_picture);
}

HRESULT CliPicture::attachTo(IPdfDocument *document, BackgroundParams *record) const
{
    if (!record)
        return E_POINTER;
    // Jobs arriving together wait here until the first has finished, after which m_picture and
    // m_status no longer change and need no lock. A failure is kept too: the lambda returns
    // normally, so later jobs get the same status without another try.
    std::call_once(m_made, [this] {
        // Stands as the status if fromFile() returns no picture and sets none.
        HRESULT status = E_INVALIDARG;
        m_picture = BackgroundPicture::fromFile(m_bytes, &status);
        m_status = m_picture ? S_OK : status;
    });
    if (!m_picture)
        return m_status; // the record keeps what it had
    // A record that already holds the shared picture must not release it, since other jobs may be
    // painting it.
    if (record->imageData != m_picture)
        document->releasePicture(record);
    record->imageData = m_picture;
    return S_OK;
}

void *CliPicture::lentPicture() const
{
    // Read after call_once in the same job, or null when no job has placed it yet.
    return m_picture;
}
