// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundpdfpageloader.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "interfaces/ipdfdocument.h"

#include "base/comptr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cctype>

namespace {

// The dialog's texts are translated in the dialog's context.
QString dialogText(const char *source)
{
    return QCoreApplication::translate("KxPdfBackGroundDlg", source);
}

} // namespace

bool KxPdfBackGroundPdfPageLoader::isPdf(const QString &path)
{
    // Only a plain file is opened: reading a pipe or a device could block the window.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    if (!startsWithPdfHeader(file.read(1024)))
        return false;
    // A picture whose header a reader knows stays a picture, whatever follows.
    file.seek(0);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return !reader.canRead();
}

bool KxPdfBackGroundPdfPageLoader::startsWithPdfHeader(const QByteArray &head)
{
    // As qpdf takes a header: at the start, after optional white space. "%PDF-" further
    // in (a text chunk of a picture, say) says nothing about the file.
    int i = 0;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head.at(i))))
        ++i;
    return head.mid(i, 5) == "%PDF-";
}

QString KxPdfBackGroundPdfPageLoader::filterEntry()
{
    return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "PDF Files(*.pdf)|*.pdf"));
}

HRESULT KxPdfBackGroundPdfPageLoader::attachTo(IPdfDocument *document, BackgroundParams *record, int page,
                                               QString *message) const
{
    const ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document);
    if (!sources) {
        *message = dialogText(
            QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "This document cannot take a PDF page as its background."));
        return E_NOINTERFACE;
    }
    QString why;
    const HRESULT status = sources->attachPdfPage(record, m_path, page, 0, &why);
    if (status == E_BOUNDS)
        *message = dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "The file has no page %1.")).arg(page);
    else if (status == E_ACCESSDENIED)
        *message = dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "The PDF file is protected by a password."));
    else if (FAILED(status))
        *message = dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "The PDF file cannot be used."));
    else
        *message = why; // what the core repaired, if anything: worth a word, not a refusal
    return status;
}

bool KxPdfBackGroundPdfPageLoader::loadFound(IPdfDocument *document, const BackgroundParams &found, int *page)
{
    const ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document);
    QString path;
    int32_t foundPage = 0;
    uint32_t mapping = 0;
    if (!sources || FAILED(sources->pdfPageOf(&found, &path, &foundPage, &mapping, nullptr)))
        return false;
    if (mapping != 0 || foundPage < 1 || path.isEmpty())
        return false;
    m_path = path;
    *page = foundPage;
    return true;
}

bool KxPdfBackGroundPdfPageLoader::isFileThere() const
{
    return QFileInfo(m_path).isFile();
}
