// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipicture.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "interfaces/ipdfdocument.h"
#include "picture/pictureacceptance.h"

#include "base/comptr.h"

#include <QSize>

bool CliPicture::load(const QString &path, QString *error)
{
    m_path = path;
    PictureAcceptance::Verdict verdict = PictureAcceptance::readFile(path, &m_bytes);
    QSize size;
    if (verdict == PictureAcceptance::Accepted)
        verdict = PictureAcceptance::inspect(m_bytes, &size);
    switch (verdict) {
    case PictureAcceptance::Accepted:
        return true;
    case PictureAcceptance::Unreadable:
        *error = QStringLiteral("cannot read the picture \"%1\"").arg(path);
        break;
    case PictureAcceptance::FileTooLarge:
        *error = QStringLiteral("the picture \"%1\" is larger than 20 MiB").arg(path);
        break;
    case PictureAcceptance::NotAPicture:
        *error = m_bytes.isEmpty() ? QStringLiteral("the picture \"%1\" is an empty file").arg(path)
                                   : QStringLiteral("cannot decode the picture \"%1\"").arg(path);
        break;
    case PictureAcceptance::TooManyPixels:
        *error = QStringLiteral("the picture \"%1\" is too large: it has more pixels than can be placed").arg(path);
        break;
    }
    m_bytes.clear();
    return false;
}

HRESULT CliPicture::attachTo(IPdfDocument *document, BackgroundParams *record) const
{
    ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document);
    if (!sources)
        return E_NOINTERFACE;
    return sources->attachPictureFile(record, m_bytes, nullptr, nullptr);
}
