// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfbackgroundmode.h"
#include "kxpdfbackgroundthread.h"

#include <QImage>
#include <QSize>

#include <memory>

struct BackgroundParams;
struct IPdfDocument;
struct IPreviewDocument;

// Draws the dialog's background on the in-memory preview page and renders it. One worker
// serves every refresh of a dialog: prepare() hands it the next one between two runs.
// The core's active document is handed to it on the owner's thread when it is made or
// prepared; without one it delivers a null image.
class KxPdfGetBackGroundImgThread : public KxPdfBackGroundThread
{
    Q_OBJECT
public:
    KxPdfGetBackGroundImgThread(const QSize &previewSize, IPreviewDocument *previewDocument, KxPdfBackGroundMode mode,
                                IPdfDocument *previewPdfDocument, std::unique_ptr<BackgroundParams> record,
                                bool drawBackground, bool applyBackground, QObject *parent);
    ~KxPdfGetBackGroundImgThread() override;

    // The inputs of the next run, as the constructor takes them; never while running.
    void prepare(const QSize &previewSize, IPreviewDocument *previewDocument, IPdfDocument *previewPdfDocument,
                 std::unique_ptr<BackgroundParams> record, bool drawBackground, bool applyBackground);

signals:
    void getBackGroundFinished(const QImage &image);

protected:
    void run() override;

private:
    void drawOnPreviewPage();

    QSize m_previewSize;
    IPreviewDocument *m_previewDocument; // borrowed: the dialog keeps it open while we run
    KxPdfBackGroundMode m_mode;
    IPdfDocument *m_previewPdfDocument;         // borrowed, likewise
    std::unique_ptr<BackgroundParams> m_record; // our own preview copy
    IPdfDocument *m_activeDocument = nullptr;   // borrowed: the core's, when the run was prepared
    bool m_drawBackground = true;
    bool m_applyBackground = false;
};
