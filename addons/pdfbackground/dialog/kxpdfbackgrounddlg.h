#pragma once

#include "kxpdfbackgroundparentdialog.h"

#include "model/backgroundparams.h"
#include "model/pageindexlist.h"

#include "base/comptr.h"
#include "base/kfakeunknown.h"
#include "core/ipdfcoreservice.h"
#include "dialogs/ikpdfcancelexec.h"

#include <QImage>
#include <QMetaObject>
#include <QVector>

#include <memory>

class KxPdfBackGroundDlgForm;
class QPageIndexValidator;
class QStyledItemDelegate;
struct IPdfDocument;

// The background settings dialog, in add mode (a new background) or update mode (a
// change of the document's background). It fills its controls, keeps them consistent,
// validates the custom page list and collects the controls into a background record.
class KxPdfBackGroundDlg : public KxPdfBackGroundParentDialog, public KFakeUnknown<IKPdfCancelExec>
{
    Q_OBJECT
public:
    enum Mode : uint32_t { AddMode = 0, UpdateMode = 1 };

    // `existing` is the command's record of the document's background, borrowed; the
    // dialog reads it in update mode and never frees it.
    KxPdfBackGroundDlg(QWidget *parent, uint32_t mode, BackgroundParams *existing);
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

    // `styleSheet` with every "<n>px" scaled by the style's DPI factor, on screens that
    // scale by 1.2 or more; unchanged otherwise.
    static QString dpiScaledStyleSheet(const QString &styleSheet);
    // Whether sizes are scaled at the first show.
    static bool isHighDpi();

    uint32_t mode() const { return m_mode; }
    int pageCount() const { return m_pageCount; }
    int currentPreviewPage() const { return m_currentPreviewPage; }
    bool isCancelled() const { return m_cancelled; }
    // The record the controls were last collected into.
    const BackgroundParams &ownRecord() const { return *m_ownRecord; }

public slots:
    void changeInputType(bool colorSource);
    void updatePageProSpinBoxState();
    void slotChangeRotate();
    void chooseApplyPages(int index);
    void onInputPagesChange();
    // Requests a preview of the controls' settings; folds requests while one is made.
    void getPreviewImage(bool applyBackground = true);
    void onCancel();
    void onClose();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupControls();
    void setDefaults();
    void fillFromRecord(const BackgroundParams &record);
    void showCustomPageWidgets(int kind);
    void makeConnections();
    void disconnectAll();
    void adaptToHighDpi();
    void adjustLayout();
    static bool isAdjustLayoutEnabled();

    void collectCommon(BackgroundParams &record);
    void collectColor();
    // Fails for a missing or lost picture; the record then is not a picture one.
    bool collectPicture();
    void collectFallback();
    BackgroundParams *collectForPreview();

    void showTipPrompt(const QString &message, const QString &buttonText);
    void closeDialog();
    // The PDF core's active document; null without a core or document.
    IPdfDocument *coreDocument() const;

    std::unique_ptr<KxPdfBackGroundDlgForm> m_form; // owned; the widgets are Qt children
    uint32_t m_mode;
    BackgroundParams *m_existing;                  // borrowed from the command
    std::unique_ptr<BackgroundParams> m_ownRecord; // owned; its picture goes back to the core
    ComPtr<IUnknown> m_heldService;                // held for the dialog's life
    ComPtr<IPdfCoreService> m_service;
    IPdfDocument *m_document = nullptr;            // borrowed: the active view's document
    std::unique_ptr<QImage> m_picture;             // owned: the chosen picture
    QString m_picturePath;
    int32_t m_pageCount = 0;
    int32_t m_currentPreviewPage = 0;
    PageIndexList m_pageIndexList;
    bool m_previewIdle = true;
    bool m_previewPending = false;
    bool m_cancelled = false;
    bool m_firstShown = false;
    QPageIndexValidator *m_pageValidator = nullptr; // owned (Qt child)
    QStyledItemDelegate *m_itemDelegate = nullptr;  // owned (Qt child)
    QVector<QMetaObject::Connection> m_connections;
};
