// SPDX-License-Identifier: GPL-3.0-or-later
#include "clilikesource.h"

#include "cliexitcode.h"

#include "record/backgroundparams.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"

CliLikeSource::CliLikeSource() = default;

CliLikeSource::~CliLikeSource() = default;

bool CliLikeSource::load(const QString &path, const QString &password, QString *error, int *exitCode)
{
    *exitCode = CliExitBadInput;
    // The source is only read, and only as far as its first page with a background; it is
    // held in memory so that it may change or go while the jobs run.
    m_document = PdfDocument::open(path, password, PdfDocument::Purpose::ToRead, true, error, nullptr);
    if (!m_document)
        return false;
    PdfDocument *document = m_document.get();
    BackgroundRecordPtr found(new BackgroundParams, BackgroundRecordRelease{[document] { return document; }});
    if (!m_document->hasBackground(found.get(), nullptr)) {
        if (!m_document->pageTreeRefusal().isEmpty()) {
            *error = m_document->pageTreeRefusal();
            return false;
        }
        *error = QStringLiteral("\"%1\" has no background to copy").arg(path);
        *exitCode = CliExitNoBackground;
        return false;
    }
    m_found = std::move(found);
    if (m_found->sourceType == SourceTypePicture && !BackgroundPicture::fromHandle(m_found->imageData)) {
        *error = QStringLiteral("the picture of \"%1\"'s background cannot be read back").arg(path);
        return false;
    }
    m_record = m_found->previewCopy();
    m_record->imageData = nullptr;
    return true;
}

std::unique_ptr<BackgroundParams> CliLikeSource::newRecord() const
{
    return m_record->previewCopy();
}

void *CliLikeSource::lentPicture() const
{
    // A PDF page source too: its file is opened once, for all jobs.
    return m_found->sourceType == SourceTypePicture || m_found->sourceType == SourceTypePdfPage ? m_found->imageData
                                                                                                : nullptr;
}
