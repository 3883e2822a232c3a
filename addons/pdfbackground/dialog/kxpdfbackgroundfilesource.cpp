#include "kxpdfbackgroundfilesource.h"

#include "kxpdfbackgrounddlgform.h"

#include "hostaccess/khostprompt.h"
#include "model/backgroundparams.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

KxPdfBackGroundFileSource::Chosen KxPdfBackGroundFileSource::choose()
{
    const QString path = m_pictureLoader.choose(m_form.filePathLineEdit->text());
    if (path.isEmpty())
        return Chosen::Nothing;
    // The same request offers PDF files: one takes its page from the page field.
    if (KxPdfBackGroundPdfPageLoader::isPdf(path)) {
        m_pictureLoader.clear();
        m_pdfPageLoader.load(path);
        const QSignalBlocker blocker(m_form.pdfPageSpinBox);
        m_form.pdfPageSpinBox->setValue(1);
        showPageField(true);
        m_form.filePathLineEdit->setText(path);
        return Chosen::PdfFile;
    }
    if (!m_pictureLoader.load(path))
        return Chosen::Nothing;
    m_pdfPageLoader.clear();
    showPageField(false);
    m_form.filePathLineEdit->setText(path);
    return Chosen::Picture;
}

bool KxPdfBackGroundFileSource::collect(IPdfDocument *document, BackgroundParams *target)
{
    return m_pdfPageLoader.hasFile() ? collectPdfPage(document, target) : collectPicture(document, target);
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
        KHostPrompt::showTip(message, QCoreApplication::translate("KxPdfBackGroundDlg", "&Comfirm"));
    return false;
}

void KxPdfBackGroundFileSource::showPageField(bool shown)
{
    m_form.pdfPageSpinBox->setVisible(shown);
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
