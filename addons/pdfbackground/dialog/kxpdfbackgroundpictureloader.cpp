// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundpictureloader.h"

#include "kopensavedlgparams.h"
#include "kxpdfbackgroundpdfpageloader.h"

#include "hostaccess/khostprompt.h"
#include "hostaccess/pdfcoreaccess.h"
#include "record/backgroundparams.h"
#include "picture/pictureacceptance.h"

#include "base/kbstrtext.h"
#include "interfaces/ipdfbackgroundsources.h"
#include "dialogs/ikdialogservice.h"
#include "dialogs/ikdialogwindow.h"
#include "runtime/kcachedtr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Option bits of the host's open-file dialog for the picture choice.
constexpr uint32_t kOpenFileOptions = 0x484206;

// The dialog's texts are translated in the dialog's context.
QString dialogText(const char *source)
{
    return QCoreApplication::translate("KxPdfBackGroundDlg", source);
}

// The "FileNames" answer of an open-file request.
QString chosenFileName(IROStringsMap *result)
{
    QString path;
    BSTR key = kbase::toBstr(QStringLiteral("FileNames"));
    BSTR value = nullptr;
    if (result->valueOf(key, &value) == S_OK)
        path = kbase::fromBstr(value);
    SysFreeString(value);
    SysFreeString(key);
    return path;
}

} // namespace

QString KxPdfBackGroundPictureLoader::pictureFilter()
{
    struct Piece
    {
        const char *context, *source, *disambiguation;
    };
    static const Piece pieces[] = {
        {"pdf_pdfcore", "All Pictures(*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm",
         "PDFWaterMarkPicType"},
        {"norv_dguil", "Portable Network Graphics(*.png)|*.png", "DgUil_PortableNetworkGraphics"},
        {"norv_dguil", "Joint Photographic Experts Group(*.jpg;*.jpeg)|*.jpg;*.jpeg",
         "DgUil_JointPhotographicExpertsGroup"},
        {"norv_dguil", "Windows Bitmap(*.bmp)|*.bmp", "DgUil_WindowsBitmap"},
        {"norv_dguil", "Graphics Interchange Format(*.gif)|*.gif", "DgUil_GraphicsInterchangeFormat"},
        {"norv_dguil", "Portable Pixelmap(*.ppm)|*.ppm", "DgUil_PortablePixelmap"},
    };
    QString filter;
    const int count = int(sizeof(pieces) / sizeof(pieces[0]));
    for (int i = 0; i < count; ++i) {
        const QString text = kCachedTr(pieces[i].context, pieces[i].source, pieces[i].disambiguation, -1);
        // A piece without a translation is left out; its separator stays.
        if (!text.isNull())
            filter += text;
        if (i + 1 < count)
            filter += QLatin1Char('|');
    }
    // After the pictures: a page of a PDF file (the dialog tells the two apart).
    return filter + QLatin1Char('|') + KxPdfBackGroundPdfPageLoader::filterEntry();
}

QString KxPdfBackGroundPictureLoader::choose(const QString &currentPath) const
{
    IKApplication *app = PdfCoreAccess::application();
    IKDialogService *dialogs = app ? app->dialogService() : nullptr;
    if (!dialogs)
        return QString();
    KOpenSaveDlgParams params;
    params.add(QStringLiteral("Title"), kCachedTr("norv_norvcomm", "Open", "_norv_OpenDiagTitle", -1));
    params.add(QStringLiteral("Options"), QStringLiteral("0x") + QString::number(kOpenFileOptions, 16));
    params.add(QStringLiteral("FilterIndex"), QString::number(1));
    params.add(QStringLiteral("FileName"), QString());
    params.add(QStringLiteral("DefaultExt"), QStringLiteral("*"));
    params.add(QStringLiteral("Ctl3D"), QStringLiteral("False"));
    params.add(QStringLiteral("Filter"), pictureFilter());
    params.add(QStringLiteral("InitialDir"), currentPath.isEmpty() ? QDir::homePath() : currentPath);
    params.add(QStringLiteral("CanCustom"), QStringLiteral("True"));
    params.add(QStringLiteral("BusinessFrom"), QStringLiteral("FD_Pdf_BackgroundImportPic"));

    IROStringsMap *result = nullptr;
    const int32_t chosen = dialogs->openFileDialog(kDialogKindOpenFile, &params, &result, nullptr, nullptr);
    const QString path = chosen != 0 && result ? chosenFileName(result) : QString();
    if (result)
        result->Release();
    return path;
}

bool KxPdfBackGroundPictureLoader::load(const QString &path)
{
    QByteArray bytes;
    QImage image;
    PictureAcceptance::Verdict verdict = PictureAcceptance::readFile(path, &bytes);
    if (verdict == PictureAcceptance::FileTooLarge) {
        showTip(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg",
                                  "Image file is too large, please select a picture smaller than 20M."));
        return false;
    }
    if (verdict == PictureAcceptance::Accepted)
        verdict = PictureAcceptance::decode(bytes, &image);
    if (verdict != PictureAcceptance::Accepted) {
        showTip(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Image Data Is Null.Please select file source again."));
        return false;
    }
    m_bytes = bytes;
    m_picture = std::move(image);
    m_name = QFileInfo(path).fileName();
    return true;
}

HRESULT KxPdfBackGroundPictureLoader::attachTo(IPdfDocument *document, BackgroundParams *record)
{
    record->auxText = KWideString(m_name);
    // The bytes read when the picture was chosen, not the file as it is now: what the
    // user saw in the preview is what the document gets.
    const ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document);
    if (sources && !m_bytes.isEmpty())
        return sources->attachPictureFile(record, m_bytes, nullptr, nullptr);
    if (m_picture.format() != QImage::Format_ARGB32)
        m_picture = m_picture.convertToFormat(QImage::Format_ARGB32);
    return document->attachPicture(record, m_picture.width(), m_picture.height(), m_picture.constScanLine(0));
}

void KxPdfBackGroundPictureLoader::clear()
{
    m_bytes.clear();
    m_picture = QImage();
    m_name.clear();
}

void KxPdfBackGroundPictureLoader::showTip(const char *message)
{
    KHostPrompt::showTip(dialogText(message), dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "&Comfirm")));
}
