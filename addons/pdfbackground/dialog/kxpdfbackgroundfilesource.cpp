// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundfilesource.h"

#include "kxpdfbackgrounddlgform.h"

#include "hostaccess/khostprompt.h"
#include "interfaces/ipdfdocument.h"
#include "picture/pictureacceptance.h"
#include "record/backgroundparams.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

KxPdfBackGroundFileSource::Chosen KxPdfBackGroundFileSource::choose(IPdfDocument *document)
{
    const QString path = m_pictureLoader.choose(m_form.filePathLineEdit->text());
    if (path.isEmpty())
        return Chosen::Nothing;
    // Before anything reads it: a pipe or a device could block the window.
    if (!QFileInfo(path).isFile()) {
        KxPdfBackGroundPictureLoader::showRefusal(
            KxPdfBackGroundPictureLoader::refusalText(PictureAcceptance::Unreadable, path, QByteArray()));
        return Chosen::Nothing;
    }
    // The same request offers PDF files: one takes its page from the page field.
    if (KxPdfBackGroundPdfPageLoader::isPdf(path))
        return choosePdfFile(document, path) ? Chosen::PdfFile : Chosen::Nothing;
    if (!m_pictureLoader.load(path))
        return Chosen::Nothing;
    m_pdfPageLoader.clear();
    m_foundPage = 0;
    showPageField(false);
    m_form.filePathLineEdit->setText(path);
    return Chosen::Picture;
}

bool KxPdfBackGroundFileSource::choosePdfFile(IPdfDocument *document, const QString &path)
{
    // The core tries the file before the earlier choice goes: a file it refuses leaves
    // the picture or page chosen before, and its path, as they were.
    if (document) {
        KxPdfBackGroundPdfPageLoader trial;
        trial.load(path);
        BackgroundParams record;
        QString message;
        const HRESULT status = trial.attachTo(document, &record, 1, &message);
        if (record.imageData)
            document->releasePicture(&record);
        if (FAILED(status)) {
            KxPdfBackGroundPictureLoader::showRefusal(
                QCoreApplication::translate("KxPdfBackGroundDlg", "\"%1\" cannot be used: %2")
                    .arg(QFileInfo(path).fileName(), message));
            return false;
        }
    }
    m_pictureLoader.clear();
    m_pdfPageLoader.load(path);
    m_foundPage = 0;
    const QSignalBlocker blocker(m_form.pdfPageSpinBox);
    m_form.pdfPageSpinBox->setValue(1);
    showPageField(true);
    m_form.filePathLineEdit->setText(path);
    return true;
}

bool KxPdfBackGroundFileSource::collect(IPdfDocument *document, BackgroundParams *target)
{
    if (m_foundPage > 0)
        return collectFoundFilePage(document, target);
    return m_pdfPageLoader.hasFile() ? collectPdfPage(document, target) : collectPicture(document, target);
}

void KxPdfBackGroundFileSource::showFound(IPdfDocument *document, const BackgroundParams &found)
{
    int page = 0;
    if (!m_pdfPageLoader.loadFound(document, found, &page))
        return;
    m_foundPage = page;
    const QSignalBlocker blocker(m_form.pdfPageSpinBox);
    m_form.pdfPageSpinBox->setValue(page);
    showPageField(true);
}

bool KxPdfBackGroundFileSource::keepsFound() const
{
    return m_foundPage == 0 || m_form.pdfPageSpinBox->value() == m_foundPage;
}

void KxPdfBackGroundFileSource::keepFound()
{
    m_pageRefused = false;
    m_form.pdfPageErrorLabel->setVisible(false);
}

bool KxPdfBackGroundFileSource::collectFoundFilePage(IPdfDocument *document, BackgroundParams *target)
{
    // The found background is stored in the document; its file is needed only for
    // another page, and then it must be there as it was chosen.
    if (!m_pdfPageLoader.isFileThere()) {
        showRefusal(
            QCoreApplication::translate("KxPdfBackGroundDlg", "File gone: only page %1 can be kept.").arg(m_foundPage),
            QCoreApplication::translate("KxPdfBackGroundDlg", "%1 is no longer there.").arg(m_pdfPageLoader.path()));
        return false;
    }
    QString message;
    const HRESULT status =
        document ? m_pdfPageLoader.attachTo(document, target, m_form.pdfPageSpinBox->value(), &message) : E_POINTER;
    if (FAILED(status)) {
        showRefusal(message, m_pdfPageLoader.path());
        return false;
    }
    keepFound();
    return true;
}

void KxPdfBackGroundFileSource::showRefusal(const QString &message, const QString &detail)
{
    m_pageRefused = true;
    m_form.pdfPageErrorLabel->setText(message);
    m_form.pdfPageErrorLabel->setToolTip(detail);
    m_form.pdfPageErrorLabel->setVisible(true);
}

bool KxPdfBackGroundFileSource::collectPicture(IPdfDocument *document, BackgroundParams *target)
{
    // A picture the core refuses (too large for it) is as good as lost.
    if (m_pictureLoader.hasPicture() && (!document || SUCCEEDED(m_pictureLoader.attachTo(document, target))))
        return true;
    m_pictureLoader.clear();
    clearPath();
    KxPdfBackGroundPictureLoader::showTip(
        QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Image Data Is Null.Please select file source again."));
    return false;
}

bool KxPdfBackGroundFileSource::collectPdfPage(IPdfDocument *document, BackgroundParams *target)
{
    QString message;
    const HRESULT status =
        document ? m_pdfPageLoader.attachTo(document, target, m_form.pdfPageSpinBox->value(), &message) : E_POINTER;
    m_pageRefused = status == E_BOUNDS;
    m_form.pdfPageErrorLabel->setText(m_pageRefused ? message : QString());
    m_form.pdfPageErrorLabel->setToolTip(QString());
    m_form.pdfPageErrorLabel->setVisible(m_pageRefused);
    if (m_pageRefused)
        return false;
    if (SUCCEEDED(status))
        return true;
    // A file the core cannot use is as good as lost, like a refused picture.
    m_pdfPageLoader.clear();
    showPageField(false);
    clearPath();
    if (document)
        KHostPrompt::showWarning(message, QCoreApplication::translate("KxPdfBackGroundDlg", "&Comfirm"));
    return false;
}

void KxPdfBackGroundFileSource::showPageField(bool shown)
{
    m_form.pdfPageSpinBox->setVisible(shown);
    // The page field takes the path's room: a smaller inset keeps "<Current Image>" whole.
    QLineEdit *path = m_form.filePathLineEdit;
    path->setProperty("besidePageField", shown);
    path->style()->unpolish(path);
    path->style()->polish(path);
    if (!shown) {
        m_pageRefused = false;
        m_form.pdfPageErrorLabel->setVisible(false);
    }
}

void KxPdfBackGroundFileSource::clearPath()
{
    const QSignalBlocker blocker(m_form.filePathLineEdit);
    m_form.filePathLineEdit->clear();
}

void KxPdfBackGroundFileSource::clear()
{
    m_pictureLoader.clear();
    m_pdfPageLoader.clear();
}
