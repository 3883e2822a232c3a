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

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <cmath>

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
    if (verdict == PictureAcceptance::Accepted)
        verdict = PictureAcceptance::decode(bytes, &image);
    if (verdict != PictureAcceptance::Accepted) {
        showRefusal(refusalText(verdict, path, bytes));
        return false;
    }
    m_bytes = bytes;
    m_picture = std::move(image);
    m_name = QFileInfo(path).fileName();
    return true;
}

QString KxPdfBackGroundPictureLoader::refusalText(PictureAcceptance::Verdict verdict, const QString &path,
                                                  const QByteArray &bytes)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    switch (verdict) {
    case PictureAcceptance::FileTooLarge:
        return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg",
                                            "\"%1\" is %2 MB, more than the 20 MB a picture file may have."))
            .arg(name, QLocale().toString(std::ceil(file.size() / (1024.0 * 1024.0) * 10) / 10, 'f', 1));
    case PictureAcceptance::TooManyPixels: {
        const QSize size = declaredSize(bytes);
        if (!size.isValid())
            return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "\"%1\" has more than the %2 million pixels a "
                                                                      "background picture may have."))
                .arg(name, QLocale().toString(PictureAcceptance::kMaxPixelBytes / 4 / 1e6, 'f', 1));
        return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "\"%1\" is %2 × %3 pixels, more than the %4 "
                                                                  "million pixels a background picture may have."))
            .arg(name, QLocale().toString(size.width()), QLocale().toString(size.height()),
                 QLocale().toString(PictureAcceptance::kMaxPixelBytes / 4 / 1e6, 'f', 1));
    }
    case PictureAcceptance::Unreadable:
        if (file.exists() && !file.isFile())
            return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg",
                                                "\"%1\" is not a plain file (a folder, a device or a pipe)."))
                .arg(name);
        return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "\"%1\" cannot be read.")).arg(name);
    case PictureAcceptance::NotAPicture:
    case PictureAcceptance::Accepted:
        break;
    }
    if (bytes.isEmpty())
        return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "\"%1\" is empty.")).arg(name);
    return dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "\"%1\" is not a picture that can be read.")).arg(name);
}

QSize KxPdfBackGroundPictureLoader::declaredSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.size();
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
    showRefusal(dialogText(message));
}

void KxPdfBackGroundPictureLoader::showRefusal(const QString &message)
{
    KHostPrompt::showWarning(message, dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "&Comfirm")));
}
