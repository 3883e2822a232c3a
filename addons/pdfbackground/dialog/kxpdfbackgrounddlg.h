// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfbackgroundapply.h"
#include "kxpdfbackgroundparentdialog.h"
#include "kxpdfbackgroundfilesource.h"
#include "kxpdfbackgroundpreview.h"

#include "record/backgroundparams.h"
#include "record/backgroundrecordptr.h"
#include "record/pageindexlist.h"

#include "base/comptr.h"
#include "base/kfakeunknown.h"
#include "interfaces/ipdfcoreservice.h"
#include "dialogs/ikpdfcancelexec.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QSize>
#include <QVector>

#include <memory>

class KxPdfBackGroundDlgForm;
class KxPdfGetBackGroundImgThread;
class QPageIndexValidator;
class QStyledItemDelegate;
struct IPdfDocument;
struct IPreviewDocument;

// The background settings dialog, in add mode (a new background) or update mode (a
// change of the document's background). It fills its controls, keeps them consistent,
// validates the custom page list and collects the controls into a background record.
class KxPdfBackGroundDlg : public KxPdfBackGroundParentDialog, public KFakeUnknown<IKPdfCancelExec>
{
    Q_OBJECT
    // For automation and tests that reach the dialog only as a widget.
    Q_PROPERTY(uint mode READ mode CONSTANT)
    Q_PROPERTY(bool previewIdle READ isPreviewIdle)
    Q_PROPERTY(bool previewPending READ isPreviewPending)
public:
    // `existing` is the command's record of the document's background, borrowed; the
    // dialog reads it in update mode and never frees it.
    KxPdfBackGroundDlg(QWidget *parent, KxPdfBackGroundMode mode, BackgroundParams *existing);
    ~KxPdfBackGroundDlg() override;

    // IKPdfCancelExec: the progress window's cancel.
    HRESULT cancel() override;

    // Checks the custom page text against the grammar and the document; once the
    // pattern checks pass, the page list holds the parsed text.
    bool isInputPagesValid();
    // Rebuilds the page list from the custom page text; enables btnOk.
    void parseInputPages();
    const PageIndexList &pageIndexList() const { return m_pageIndexList; }

    // Sets the page fields of `record` for the chosen apply range.
    void fillPageSelection(BackgroundParams &record);

    // Brings the page-jump field and the four page buttons in line with the page shown.
    void updatePageNavigationState();

    // Writes the current preview page into the preview file the open preview was not made from.
    void preparePreviewDocument();

    uint32_t mode() const { return m_mode; }
    int pageCount() const { return m_pageCount; }
    int currentPreviewPage() const { return m_currentPreviewPage; }
    bool isCancelled() const { return m_cancelled; }
    // The record the controls were last collected into.
    const BackgroundParams &ownRecord() const { return *m_ownRecord; }
    QString previewPath() const { return m_preview->path(); }
    QSize previewSize() const { return m_preview->size(); }
    bool isPreviewIdle() const { return m_preview->isIdle(); }
    bool isPreviewPending() const { return m_preview->isPending(); }
    // True from the start of an add or update until its worker has finished.
    bool isApplying() const { return m_applying; }
    const QImage *picture() const { return m_fileSource.picture(); }

public slots:
    void changeInputType(bool colorSource);
    void updatePageProSpinBoxState();
    void slotChangeRotate();
    void chooseApplyPages(int index);
    void onInputPagesChange();
    // Requests a preview of the controls' settings; folds requests while one is made.
    void getPreviewImage(bool applyBackground = true);
    void slotGetBGPreviewFinished(const QImage &image);
    void slotGetBGPreviewThreadFinished();
    void on_btn_begin_clicked();
    void on_btn_prevpage_clicked();
    void on_btn_nextpage_clicked();
    void on_btn_end_clicked();
    // The page jump of the page field (editingFinished and keypad Enter).
    void onPageInfoChanged();
    void choosePicture();
    void insertBackGround();
    void slotUpdateProgress(int value);
    void slotCloseProgressDialog();
    void slotSavePdfFinished();
    void onCancel();
    void onClose();

public:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Refused while an add or update runs: its worker reads records this dialog holds.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupControls();
    void fillFromRecord(const BackgroundParams &record);
    void showCustomPageWidgets(int kind);
    // Shows page `page` (0-based) in the preview when the document has it; refreshes either way.
    void showPreviewPage(int page);
    void makeConnections();
    void disconnectAll();

    // Fails for a missing or lost picture; the record then is not a picture one.
    bool collectPicture();

    BackgroundParams *collectForPreview();
    // Whether the page shown takes the background with the chosen apply range.
    bool isPreviewPageChosen() const;

    void showTipPrompt(const QString &message, const QString &buttonText);
    void startApply();
    // Waits for the latest preview worker, closes the preview document and deletes both
    // preview files; safe to run more than once.
    void finishPreview();
    void closeDialog();
    // Cancel and close: refused while an add or update runs; else the dialog goes and says how.
    void leaveWithoutApplying(const QString &operation);
    // A failed add or update: the user is told why; nothing else happens.
    void reportApplyFailure(HRESULT status);
    // The record the preview and the apply use for the current source.
    BackgroundParams *chosenRecord();
    // The one document the dialog works on: the core's active document, asked each time
    // because the core may close it while the dialog is open; null without a core or document.
    IPdfDocument *coreDocument() const;

    std::unique_ptr<KxPdfBackGroundDlgForm> m_form; // owned; the widgets are Qt children
    KxPdfBackGroundMode m_mode;
    BackgroundParams *m_existing;    // borrowed from the command
    BackgroundRecordPtr m_ownRecord; // owned; its picture goes back to the core
    ComPtr<IUnknown> m_heldService;  // held for the dialog's life
    // Held: the core, asked once.
    ComPtr<IPdfCoreService> m_service;
    KxPdfBackGroundFileSource m_fileSource{*m_form}; // owned: the chosen picture or PDF file
    int32_t m_pageCount = 0;
    int32_t m_currentPreviewPage = 0;
    PageIndexList m_pageIndexList;
    bool m_cancelled = false;
    bool m_firstShown = false;
    QPageIndexValidator *m_pageValidator = nullptr; // owned (Qt child)
    QVector<QMetaObject::Connection> m_connections;

    KxPdfBackGroundPreview *m_preview = nullptr; // owned (Qt child): the live preview
    KxPdfBackGroundApply *m_apply = nullptr;     // owned (Qt child): the add or update
    bool m_applying = false;
};
