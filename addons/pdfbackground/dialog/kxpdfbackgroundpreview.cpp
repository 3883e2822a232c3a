// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundpreview.h"

#include "hostaccess/pdfcoreaccess.h"
#include "record/backgroundparams.h"
#include "workers/kxpdfgetbackgroundimgthread.h"

#include "interfaces/ipdfcoredocument.h"
#include "interfaces/ipreviewdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// Removes whatever is at `path`, a symbolic link included (it is removed, not followed),
// so that the preview is always written into a new file of our own.
void removePreviewFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isSymLink() || info.exists())
        QFile::remove(path);
}

} // namespace

KxPdfBackGroundPreview::KxPdfBackGroundPreview(QLabel *label, KxPdfBackGroundMode mode, QObject *dialog)
    : QObject(dialog), m_label(label), m_mode(mode)
{
}

// The dialog runs finish() and waits for its workers before its children go.
KxPdfBackGroundPreview::~KxPdfBackGroundPreview() = default;

const QString &KxPdfBackGroundPreview::fileName1()
{
    static const QString name = QStringLiteral("BackGroundPreviewInit1.pdf");
    return name;
}

const QString &KxPdfBackGroundPreview::fileName2()
{
    static const QString name = QStringLiteral("BackGroundPreviewInit2.pdf");
    return name;
}

void KxPdfBackGroundPreview::switchFile()
{
    IKApplication *app = PdfCoreAccess::application();
    const QString folder = app ? app->workingFolder() : QString();
    const bool wasFirst = QFileInfo(m_path).fileName() == fileName1();
    // Without a working folder there is no private place for a copy of the user's page.
    m_path = folder.isEmpty() ? QString() : QDir(folder).filePath(wasFirst ? fileName2() : fileName1());
}

void KxPdfBackGroundPreview::preparePage(IPdfDocument *document, int page)
{
    switchFile();
    if (m_path.isEmpty())
        return;
    removePreviewFile(m_path);
    if (document)
        document->extractPages({page + 1}, m_path, 0);
}

void KxPdfBackGroundPreview::closeDocument()
{
    if (m_document) {
        m_document->close();
        m_document.reset();
    }
    m_pdf = nullptr;
}

bool KxPdfBackGroundPreview::begin(bool held)
{
    // While an add or update runs the refresh waits too: collecting would change the
    // record its worker reads.
    if (!m_idle || held) {
        m_pending = true;
        return false;
    }
    if (m_closed)
        return false;
    m_pending = false;
    closeDocument();
    IKApplication *app = PdfCoreAccess::application();
    if (!app || m_path.isEmpty())
        return false;
    if (FAILED(app->openDocument(m_document.put(), m_path, true, QString(), false)) || !m_document) {
        m_document.reset();
        return false;
    }
    m_pdf = m_document->pdfDocument();
    if (!m_pdf)
        return false;
    // Busy from here: the collection that follows may show a prompt, and no request may
    // slip in meanwhile.
    m_idle = false;
    return true;
}

void KxPdfBackGroundPreview::fitToLabel(IPdfDocument *active)
{
    IUnknown *core = active ? active->coreDocument() : nullptr;
    if (!m_pdf || !core || !ComPtr<IPdfCoreDocument>::query(core))
        return;
    float w = 0, h = 0;
    if (FAILED(m_pdf->pageSize(0, &w, &h)) || !(w > 0) || !(h > 0))
        return;
    const QSize label = m_label->size();
    const float lw = float(label.width()), lh = float(label.height());
    if (w / lw > h / lh)
        m_size = QSize(label.width(), int(lw * h / w));
    else
        m_size = QSize(int(lh * w / h), label.height());
}

void KxPdfBackGroundPreview::start(std::unique_ptr<BackgroundParams> record, bool draw, bool applyBackground)
{
    if (!m_worker) {
        m_worker = new KxPdfGetBackGroundImgThread(m_size, m_document.get(), m_mode, m_pdf, std::move(record), draw,
                                                   applyBackground, parent());
        connect(m_worker, &KxPdfGetBackGroundImgThread::getBackGroundFinished, this,
                &KxPdfBackGroundPreview::delivered);
    } else {
        // The picture of the last run arrives from inside it: the thread may not be quite done.
        m_worker->waitForRun();
        m_worker->prepare(m_size, m_document.get(), m_pdf, std::move(record), draw, applyBackground);
    }
    m_worker->start(QThread::InheritPriority);
}

void KxPdfBackGroundPreview::show(const QImage &image)
{
    m_label->setPixmap(QPixmap::fromImage(image));
    m_label->setAlignment(Qt::AlignCenter);
    m_idle = true;
}

void KxPdfBackGroundPreview::waitForWorker()
{
    if (m_worker)
        m_worker->waitForRun();
}

void KxPdfBackGroundPreview::dropDelivery()
{
    if (m_worker)
        m_worker->waitForRun();
    // The worker has ended: a picture it sent is all that can still be queued for us.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_idle = true;
}

void KxPdfBackGroundPreview::finish()
{
    m_closed = true;
    if (m_worker)
        m_worker->waitForRun();
    closeDocument();
    removePreviewFile(m_path);
    switchFile();
    removePreviewFile(m_path);
}
