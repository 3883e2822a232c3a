// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "workers/kxpdfbackgroundmode.h"

#include "base/comptr.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class KxPdfGetBackGroundImgThread;
class QImage;
class QLabel;
struct BackgroundParams;
struct IPdfDocument;
struct IPreviewDocument;

// The settings dialog's live preview: a one-page copy of the page shown, the background
// drawn on it by one worker thread, the picture in the preview label.
// Owns: the two preview files in the host's working folder (gone when finish() ran), the
// preview document opened from the current one, the busy and refresh-owed state, and the
// worker (made at the first refresh, reused for every later one, a Qt child of the dialog).
// Borrows: the preview label (a widget of the dialog's form), the documents handed in.
// One refresh at a time: requests while one is made fold into one owed refresh, which
// refreshOwed() asks the dialog for when the picture has arrived.
class KxPdfBackGroundPreview : public QObject
{
    Q_OBJECT
public:
    // `mode`: the dialog's, 0 add and 1 update.
    KxPdfBackGroundPreview(QLabel *label, KxPdfBackGroundMode mode, QObject *dialog);
    ~KxPdfBackGroundPreview() override;

    static const QString &fileName1();
    static const QString &fileName2();

    // Writes page `page` (0-based) of `document` into the preview file the open preview
    // was not made from, which becomes the current one.
    void preparePage(IPdfDocument *document, int page);
    // The start of a refresh: opens the current preview file anew (the last run drew on
    // the open copy). False when the request is folded into the owed refresh (busy, or
    // `held` by a running add or update) or when there is nothing to draw on; true leaves
    // the preview busy until start() has delivered its picture.
    bool begin(bool held);
    // Fits the preview page into the label, when `active`'s core document answers the
    // core-document query; the size stays otherwise.
    void fitToLabel(IPdfDocument *active);
    // Draws `record` (a preview copy) on the copy, where `draw` says the page takes the
    // background and `applyBackground` asks for it, and renders it off the GUI thread.
    void start(std::unique_ptr<BackgroundParams> record, bool draw, bool applyBackground);
    // Shows a delivered picture and ends the busy state.
    void show(const QImage &image);
    // Blocks until the worker's run has ended (it reads the record's picture handle).
    void waitForWorker();
    // After an add or update: the worker has ended; a picture still on its way no longer counts.
    void dropDelivery();
    // Waits for the worker, closes the preview document and deletes both files; no
    // refresh after it. Safe to run more than once.
    void finish();

    bool isIdle() const { return m_idle; }
    bool isPending() const { return m_pending; }
    QString path() const { return m_path; }
    QSize size() const { return m_size; }

signals:
    void delivered(const QImage &image);

private:
    void switchFile();
    void closeDocument();

    QLabel *m_label; // borrowed
    KxPdfBackGroundMode m_mode;
    QString m_path;
    ComPtr<IPreviewDocument> m_document; // held; closed before it is reopened
    IPdfDocument *m_pdf = nullptr;       // borrowed from m_document
    QSize m_size{-1, -1};
    QPointer<KxPdfGetBackGroundImgThread> m_worker; // made once; a Qt child of the dialog
    bool m_idle = true;
    bool m_pending = false;
    bool m_closed = false;
};
