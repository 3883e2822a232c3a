// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgrounddlg.h"

#include "kpdfbgcolorcombobox.h"
#include "kxpdfbackgrounddlgform.h"
#include "kxpdfbackgrounddpilayout.h"
#include "kxpdfbackgroundformrecord.h"
#include "kxpdftouchcombobox.h"
#include "qpageindexvalidator.h"

#include "events/usageevents.h"
#include "hostaccess/khostprompt.h"
#include "hostaccess/pdfcoreaccess.h"
#include "record/backgroundconversion.h"
#include "record/pagerangetext.h"

#include "interfaces/ipdfdocument.h"
#include "shell/kshadowborder.h"

#include <QCheckBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>

#include <algorithm>

using namespace BackgroundConversion;

namespace {

// The host service the dialog holds for its whole life.
constexpr IID kHeldServiceIid = kbase::guidFromString("{7B1D3459-647C-4E31-B968-965975674158}");

// The spin box itself accepts -1000 to 1000; slotChangeRotate() pulls a value beyond one full turn
// back to this bound, so 400 becomes 360 and -500 becomes -360.
constexpr int kRotationLimit = 360;

} // namespace

// The order of steps matters. The form is built before the preview, which draws into one of its
// labels, and before setupControls(), which fills its widgets. The signals are connected only
// after the fill, so that filling runs none of the slots; the first preview is therefore requested
// by hand. m_fileSource is bound to *m_form by its default initializer, which works because m_form
// is declared ahead of it.
KxPdfBackGroundDlg::KxPdfBackGroundDlg(QWidget *parent, KxPdfBackGroundMode mode, BackgroundParams *existing)
    : KxPdfBackGroundParentDialog(parent), m_form(new KxPdfBackGroundDlgForm), m_mode(mode), m_existing(existing)
{
    m_apply = new KxPdfBackGroundApply(mode, static_cast<IKPdfCancelExec *>(this), this);
    connect(m_apply, &KxPdfBackGroundApply::progress, this, &KxPdfBackGroundDlg::slotUpdateProgress);
    // Two slots hang on finished, and Qt calls them in the order they were connected: the progress
    // window is closed first, then the result is handled, which may open a failure prompt or end
    // the dialog.
    connect(m_apply, &KxPdfBackGroundApply::finished, this, &KxPdfBackGroundDlg::slotCloseProgressDialog);
    connect(m_apply, &KxPdfBackGroundApply::finished, this, &KxPdfBackGroundDlg::slotSavePdfFinished);
    if (IKApplication *app = PdfCoreAccess::application())
        m_heldService = ComPtr<IUnknown>::adopt(app->findService(kHeldServiceIid));

    new KShadowBorder(this, this, 20);
    m_form->setupUi(this);
    // Has to follow setupUi(): it walks the finished widgets and looks for the line edits inside
    // the spin boxes.
    m_form->setAutomationNames();
    m_preview = new KxPdfBackGroundPreview(m_form->previewLable, mode, this);
    connect(m_preview, &KxPdfBackGroundPreview::delivered, this, &KxPdfBackGroundDlg::slotGetBGPreviewFinished);
    // The release function asks for the document when the record is freed, not now, because the
    // active document may have changed or closed by then. It reads m_service through
    // coreDocument(), so the record must be freed while m_service is still alive.
    m_ownRecord = BackgroundRecordPtr(new BackgroundParams, BackgroundRecordRelease{[this] { return coreDocument(); }});

    // Without a core the dialog still opens; what needs the core is skipped later.
    m_service = PdfCoreAccess::service();
    m_currentPreviewPage = 0;
    setupControls();
    makeConnections();

    // The page file must exist before the first preview is rendered from it; showPreviewPage()
    // keeps the same order for later page changes.
    preparePreviewDocument();
    getPreviewImage(true);

    // A click on an empty part of the dialog takes the focus out of an edit field. That ends the
    // editing of the page field, and letter keys then reach keyPressEvent().
    setFocusPolicy(Qt::ClickFocus);
    if (KxPdfBackGroundDpiLayout::isAdjustLayoutEnabled())
        KxPdfBackGroundDpiLayout::fitTexts(*m_form);
}

// Stops both workers first, then drops the connections, then the form, because disconnectAll()
// still reads m_form->inputpage. m_apply and m_preview are Qt children and so are deleted only
// after this body has run.
KxPdfBackGroundDlg::~KxPdfBackGroundDlg()
{
    // A worker must never outlive the dialog whose records it reads.
    m_apply->waitForWorker();
    finishPreview();
    disconnectAll();
    m_form.reset();
    m_fileSource.clear();
    // Freed here and not left to the member destructors: m_service is declared after m_ownRecord
    // and would be destroyed before it, while the record's release still asks coreDocument().
    m_ownRecord.reset();
    m_pageIndexList.clear();
    m_heldService.reset();
}

// Only asks the worker to stop and returns at once. The end arrives later through
// slotSavePdfFinished(), where m_cancelled makes closeDialog() call reject(). Until then
// m_applying stays true, so btnOk can be clicked again but insertBackGround() ignores it.
HRESULT KxPdfBackGroundDlg::cancel()
{
    m_cancelled = true;
    if (m_form)
        m_form->btnOk->setEnabled(true);
    m_apply->requestCancel();
    return S_OK;
}

IPdfDocument *KxPdfBackGroundDlg::coreDocument() const
{
    return m_service ? m_service->activeDocument() : nullptr;
}

// Works in two stages. Texts and lists that need no document are set first; without a document the
// method stops there and m_pageCount stays 0, which the navigation code treats as nothing to show.
// With a document it sets the page count and limits, then fills the controls from the record or
// with defaults.
void KxPdfBackGroundDlg::setupControls()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.hintlabel->setText(m_mode == UpdateMode ? tr("UpdateBackGround") : tr("AddBackGround"));
    if (KxPdfBackGroundDpiLayout::isAdjustLayoutEnabled())
        KxPdfBackGroundDpiLayout::fitTexts(*m_form);
    // Adds the entries of the two alignment lists, so it has to run before fill() or
    // fillDefaults() can choose one of them.
    ui.prepareControls(this);
    ui.labelExample->setText(tr("example:1,3,5-9"));

    IPdfDocument *document = coreDocument();
    if (!document)
        return;
    // Pages are neither added nor removed while the dialog is open: counted once.
    m_pageCount = document->pageCount();

    ui.labelPageCount->setText(tr(" /%1").arg(m_pageCount));
    ui.totalPapeCountLabel->setText(tr(" /%1").arg(m_pageCount));
    m_pageValidator = new QPageIndexValidator(this);
    // The field takes page numbers counted from 1, while m_currentPreviewPage counts from 0. A
    // ten-page document accepts 1 to 10, shown as pages 0 to 9.
    m_pageValidator->setRange(1, m_pageCount);
    ui.jumpToCustomPapeEditText->setValidator(m_pageValidator);
    updatePageNavigationState();
    m_pageIndexList.clear();

    // Update mode without a record falls back to the defaults of add mode.
    if (m_mode == UpdateMode && m_existing)
        fillFromRecord(*m_existing);
    else
        KxPdfBackGroundFormRecord::fillDefaults(*m_form);
    // Called directly because applyComboBox is not connected yet, so the choice made by the fill
    // has not reached chooseApplyPages().
    showCustomPageWidgets(ui.applyComboBox->currentIndex());

    ui.finishControls();
}

// The range text is parsed last, since parseInputPages() reads it back from the input field and
// not from the record.
void KxPdfBackGroundDlg::fillFromRecord(const BackgroundParams &record)
{
    KxPdfBackGroundFormRecord::fill(*m_form, record);
    if (record.sourceType == SourceTypePdfPage && record.imageData)
        m_fileSource.showFound(coreDocument(), record);
    if (!record.pageRangeText.isEmpty())
        parseInputPages();
}

void KxPdfBackGroundDlg::showCustomPageWidgets(int kind)
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    const bool custom = kind == ApplyCustomPages;
    for (QWidget *w : {static_cast<QWidget *>(ui.inputpage), static_cast<QWidget *>(ui.labelPageCount),
                       static_cast<QWidget *>(ui.labelExample), static_cast<QWidget *>(ui.label_2)})
        w->setVisible(custom);
    // The error display is shown by a refused confirmation only, never by the switch.
    if (!custom) {
        ui.labelErrorInfo_2->setVisible(false);
        ui.label_6->setVisible(false);
    }
}

// Connects the controls and keeps each connection in m_connections, so that disconnectAll() can
// silence the form before it is torn down. Must run after the controls are filled.
void KxPdfBackGroundDlg::makeConnections()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    // Takes no argument on purpose. Connected directly, getPreviewImage(bool) would receive the
    // signal's value as applyBackground, and a spin box set to 0 would ask for a preview without
    // the background.
    auto preview = [this] { getPreviewImage(); };
    auto spinChanged = qOverload<int>(&QSpinBox::valueChanged);
    auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    // The slider and its spin box, and the two unit lists, are connected both ways. The loop ends
    // by itself because Qt sends no change signal for an equal value: slider to 70 sets the spin
    // box to 70, which sets the slider to 70 again, and nothing more happens. Only the slider of
    // the first pair asks for a preview, so one change makes one request.
    m_connections = {
        connect(ui.colorRadioBtn, &QRadioButton::toggled, this, &KxPdfBackGroundDlg::changeInputType),
        connect(ui.colorComboBox, &KColorCombobox::currentColorChanged, this, preview),
        connect(ui.filePathLineEdit, &QLineEdit::textChanged, this, preview),
        connect(ui.browsePushBth, &QPushButton::clicked, this, &KxPdfBackGroundDlg::choosePicture),
        connect(ui.pdfPageSpinBox, spinChanged, this, preview),
        connect(ui.rotateComboBox, indexChanged, this, &KxPdfBackGroundDlg::slotChangeRotate),
        connect(ui.rotateSpinBox, spinChanged, this, &KxPdfBackGroundDlg::slotChangeRotate),
        connect(ui.checkBox, &QCheckBox::stateChanged, this, &KxPdfBackGroundDlg::updatePageProSpinBoxState),
        connect(ui.tranHslider, &QSlider::valueChanged, ui.transSpinBox, &QSpinBox::setValue),
        connect(ui.transSpinBox, spinChanged, ui.tranHslider, &QSlider::setValue),
        connect(ui.pageProSpinBox, spinChanged, this, preview),
        connect(ui.tranHslider, &QSlider::valueChanged, this, preview),
        connect(ui.horiUnitComboBox, indexChanged, this, preview),
        connect(ui.verUnitComboBox, indexChanged, this, preview),
        connect(ui.verUnitComboBox, indexChanged, ui.horiUnitComboBox, &QComboBox::setCurrentIndex),
        connect(ui.horiUnitComboBox, indexChanged, ui.verUnitComboBox, &QComboBox::setCurrentIndex),
        connect(ui.verSpinBox, spinChanged, this, preview),
        connect(ui.horiSpinBox, spinChanged, this, preview),
        connect(ui.vAlienCbox1, indexChanged, this, preview),
        connect(ui.hAlienCbox1, indexChanged, this, preview),
        connect(ui.applyComboBox, indexChanged, this, &KxPdfBackGroundDlg::chooseApplyPages),
        connect(ui.inputpage, &QLineEdit::textChanged, this, &KxPdfBackGroundDlg::onInputPagesChange),
    };
    // Lets eventFilter() hide the page error as soon as the user returns to the field.
    ui.inputpage->installEventFilter(this);
    m_connections += {
        connect(ui.jumpToFirstPapeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::on_btn_begin_clicked),
        connect(ui.jumpToPrePapeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::on_btn_prevpage_clicked),
        connect(ui.jumpToNextPapeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::on_btn_nextpage_clicked),
        connect(ui.jumpToLastPapeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::on_btn_end_clicked),
        connect(ui.jumpToCustomPapeEditText, &QLineEdit::editingFinished, this, &KxPdfBackGroundDlg::onPageInfoChanged),
        connect(ui.btnCancel, &QPushButton::clicked, this, &KxPdfBackGroundDlg::onCancel),
        connect(ui.closeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::onClose),
        connect(ui.btnOk, &QPushButton::clicked, this, &KxPdfBackGroundDlg::insertBackGround),
    };
}

// Can be called again without effect, as the list is emptied. It must run while m_form exists if
// the event filter is to be removed.
void KxPdfBackGroundDlg::disconnectAll()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_form && m_form->inputpage)
        m_form->inputpage->removeEventFilter(this);
}

// Listening to colorRadioBtn alone is enough: both radio buttons share a parent and exclude each
// other, so picking the picture source toggles this one off. A change of checkBox below also runs
// updatePageProSpinBoxState(), which then has the last word on pageProSpinBox.
void KxPdfBackGroundDlg::changeInputType(bool colorSource)
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.colorComboBox->setEnabled(colorSource);
    ui.filePathLineEdit->setEnabled(!colorSource);
    ui.browsePushBth->setEnabled(!colorSource);
    ui.pdfPageSpinBox->setEnabled(!colorSource);
    ui.pageProSpinBox->setEnabled(!colorSource);
    // A picture starts out sized relative to the page, a colour not.
    ui.checkBox->setChecked(!colorSource);
    getPreviewImage(true);
}

void KxPdfBackGroundDlg::updatePageProSpinBoxState()
{
    m_form->pageProSpinBox->setEnabled(m_form->checkBox->isChecked());
    getPreviewImage(true);
}

// Serves both rotation controls and tells them apart by the sender's object name, so renaming
// rotateSpinBox would break the limit check. A change of the list, or a direct call without a
// sender, shows or hides the free angle field; a change of the spin box limits its value.
void KxPdfBackGroundDlg::slotChangeRotate()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    QSpinBox *spin = ui.rotateSpinBox;
    if (!sender() || sender()->objectName() != QLatin1String("rotateSpinBox")) {
        const bool custom = ui.rotateComboBox->currentIndex() == kRotationCustomItem;
        spin->setVisible(custom);
        ui.label_3->setVisible(custom);
    } else if (spin->value() > kRotationLimit || spin->value() < -kRotationLimit) {
        // Without the blocker the corrected value would run this slot a second time and request a
        // second preview.
        const QSignalBlocker blocker(spin);
        spin->setValue(std::clamp(spin->value(), -kRotationLimit, kRotationLimit));
    }
    getPreviewImage(true);
}

// The page list is emptied first and refilled by isInputPagesValid() for a custom range only. If
// the custom text has the wrong shape the list stays empty, and isPreviewPageChosen() then reports
// the shown page as not chosen.
void KxPdfBackGroundDlg::chooseApplyPages(int index)
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    m_pageIndexList.clear();
    showCustomPageWidgets(index);
    bool valid = true;
    if (ui.applyComboBox->currentIndex() == ApplyCustomPages)
        valid = isInputPagesValid();
    if (!ui.colorRadioBtn->isChecked() && !ui.filePathLineEdit->text().isEmpty() && valid)
        ui.btnOk->setEnabled(true);
    getPreviewImage(true);
}

void KxPdfBackGroundDlg::onInputPagesChange()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    const bool valid = isInputPagesValid();
    ui.labelErrorInfo_2->setVisible(false);
    if (valid) {
        ui.label_6->setVisible(false);
        ui.btnOk->setEnabled(true);
        getPreviewImage(true);
    } else {
        // Prepared, not shown: a refused confirmation shows it.
        ui.labelErrorInfo_2->setText(tr("Please enter a valid page number"));
    }
}

// Has a side effect: a text of the right shape replaces m_pageIndexList even if the range check
// then fails. The indexes count from 0, so in a ten-page document 0 to 9 pass and 10 does not. An
// empty list passes, as all_of() is true for no elements.
bool KxPdfBackGroundDlg::isInputPagesValid()
{
    // A text of the wrong shape leaves the page list as it was.
    if (!PageRangeText::matchesGrammar(m_form->inputpage->text()))
        return false;
    parseInputPages();
    if (!coreDocument())
        return false;
    const int32_t count = m_pageCount;
    return std::all_of(m_pageIndexList.cbegin(), m_pageIndexList.cend(),
                       [count](int32_t index) { return index >= 0 && index < count; });
}

// Enables btnOk whatever the parsed pages are; the range is checked again in insertBackGround()
// before anything is applied.
void KxPdfBackGroundDlg::parseInputPages()
{
    m_pageIndexList = PageRangeText::pages(m_form->inputpage->text(), m_pageCount);
    m_form->btnOk->setEnabled(true);
}

// The old text is cleared first, so that a range left from an earlier custom choice cannot linger
// in the record when another kind is chosen.
void KxPdfBackGroundDlg::fillPageSelection(BackgroundParams &record)
{
    const auto kind = ApplyRangeKind(m_form->applyComboBox->currentIndex());
    record.pageRangeText.clear();
    setPageSelection(record, kind, m_pageCount, m_form->inputpage->text());
}

// Enables all four buttons and then switches off those that lead nowhere. On page 0 of a one-page
// document both tests at the end hold, and all four end up disabled. Setting the field's text from
// code does not emit editingFinished, so onPageInfoChanged() is not called back.
void KxPdfBackGroundDlg::updatePageNavigationState()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.jumpToCustomPapeEditText->setText(QString::number(m_currentPreviewPage + 1));
    for (QPushButton *button : {ui.jumpToFirstPapeBtn, ui.jumpToPrePapeBtn, ui.jumpToNextPapeBtn, ui.jumpToLastPapeBtn})
        button->setEnabled(true);
    if (m_pageCount == 0) {
        ui.jumpToCustomPapeEditText->clear();
        for (QPushButton *button :
             {ui.jumpToFirstPapeBtn, ui.jumpToPrePapeBtn, ui.jumpToNextPapeBtn, ui.jumpToLastPapeBtn})
            button->setEnabled(false);
        return;
    }
    if (m_pageCount == m_currentPreviewPage + 1) {
        ui.jumpToNextPapeBtn->setEnabled(false);
        ui.jumpToLastPapeBtn->setEnabled(false);
    }
    if (m_currentPreviewPage == 0) {
        ui.jumpToFirstPapeBtn->setEnabled(false);
        ui.jumpToPrePapeBtn->setEnabled(false);
    }
}

// Colour settings go to the dialog's own record; picture settings go to whichever record
// chosenRecord() names. If the picture cannot be collected, the own record receives the fallback
// settings, so there is a record to return in each case.
BackgroundParams *KxPdfBackGroundDlg::collectForPreview()
{
    if (m_form->colorRadioBtn->isChecked()) {
        KxPdfBackGroundFormRecord::collectColor(*m_form, *m_ownRecord);
        return m_ownRecord.get();
    }
    if (collectPicture())
        return chosenRecord();
    KxPdfBackGroundFormRecord::collectFallback(*m_form, *m_ownRecord);
    return m_ownRecord.get();
}

BackgroundParams *KxPdfBackGroundDlg::chosenRecord()
{
    // The found background, unless its page field names another page of its file.
    const bool current = m_form->picRadioBtn->isChecked()
                         && m_form->filePathLineEdit->text() == KxPdfBackGroundFormRecord::currentImageText()
                         && m_fileSource.keepsFound();
    // Without a borrowed record the own one is used even if the path field names the current
    // image.
    return current && m_existing ? m_existing : m_ownRecord.get();
}

// The source is settled before the shared settings are written, so a failed collect() returns with
// those settings untouched in the target record. An m_existing of null never counts as current,
// because chosenRecord() then returns the own record.
bool KxPdfBackGroundDlg::collectPicture()
{
    if (m_form->filePathLineEdit->text().isEmpty())
        return false;
    BackgroundParams *target = chosenRecord();
    const bool current = target == m_existing;
    if (current)
        m_fileSource.keepFound();
    else if (!m_fileSource.collect(coreDocument(), target))
        return false;
    KxPdfBackGroundFormRecord::collectCommon(*m_form, *target);
    // A PDF page stays one, the current source as found included.
    if (current ? target->sourceType != SourceTypePdfPage : !m_fileSource.hasPdfFile())
        target->sourceType = SourceTypePicture;
    return true;
}

void KxPdfBackGroundDlg::showTipPrompt(const QString &message, const QString &buttonText)
{
    KHostPrompt::showTip(message, buttonText);
}

void KxPdfBackGroundDlg::showEvent(QShowEvent *event)
{
    // The size adaptation must happen once only; a dialog hidden and shown again would otherwise
    // be adapted a second time.
    if (!m_firstShown) {
        if (KxPdfBackGroundDpiLayout::isHighDpi())
            KxPdfBackGroundDpiLayout::adaptToHighDpi(this, *m_form);
        m_firstShown = true;
    }
    QDialog::showEvent(event);
}

// ---- Preview ----

void KxPdfBackGroundDlg::preparePreviewDocument()
{
    m_preview->preparePage(coreDocument(), m_currentPreviewPage);
}

// If begin() declines, the method returns before it collects anything, because collecting would
// change a record or picture that a running worker may be reading. slotGetBGPreviewFinished() and
// the end of an apply look at isPending() and call again.
void KxPdfBackGroundDlg::getPreviewImage(bool applyBackground)
{
    if (!m_preview->begin(m_applying))
        return;
    collectForPreview();
    m_preview->fitToLabel(coreDocument());
    // The worker gets a copy of the record and a ready answer on whether the page is chosen, so it
    // need not read the controls.
    m_preview->start(chosenRecord()->previewCopy(), isPreviewPageChosen(), applyBackground);
}

bool KxPdfBackGroundDlg::isPreviewPageChosen() const
{
    const int32_t page = m_currentPreviewPage;
    switch (ApplyRangeKind(m_form->applyComboBox->currentIndex())) {
    case ApplyCustomPages:
        return m_pageIndexList.contains(page);
    case ApplyEvenPages:
        // The index counts from 0: page number 2 has index 1, so an odd index is an even page.
        return page % 2 == 1;
    case ApplyOddPages:
        return page % 2 == 0;
    default:
        return true;
    }
}

void KxPdfBackGroundDlg::slotGetBGPreviewFinished(const QImage &image)
{
    m_preview->show(image);
    if (m_preview->isPending())
        getPreviewImage(true);
}

void KxPdfBackGroundDlg::slotGetBGPreviewThreadFinished()
{
    m_preview->dropDelivery();
}

void KxPdfBackGroundDlg::showPreviewPage(int page)
{
    // Stepping back from the first page arrives here as -1, and the last-page button of an empty
    // document does too. Both leave the page as it is. The page number is stored before
    // preparePreviewDocument(), which reads it.
    if (m_pageCount > 0 && page >= 0 && page < m_pageCount) {
        m_currentPreviewPage = page;
        preparePreviewDocument();
    }
    updatePageNavigationState();
    getPreviewImage(true);
}

void KxPdfBackGroundDlg::on_btn_begin_clicked()
{
    showPreviewPage(0);
}

void KxPdfBackGroundDlg::on_btn_prevpage_clicked()
{
    showPreviewPage(m_currentPreviewPage - 1);
}

void KxPdfBackGroundDlg::on_btn_nextpage_clicked()
{
    showPreviewPage(m_currentPreviewPage + 1);
}

void KxPdfBackGroundDlg::on_btn_end_clicked()
{
    showPreviewPage(m_pageCount - 1);
}

// A valid number goes to showPreviewPage(), which also rewrites the field, so "07" becomes "7".
// Otherwise the final comparison restores the field: with page 5 shown, 99 in a ten-page document
// or an unreadable text ends as "5" again, because the field then differs from the page shown.
void KxPdfBackGroundDlg::onPageInfoChanged()
{
    QLineEdit *field = m_form->jumpToCustomPapeEditText;
    if (m_pageCount > 0) {
        bool ok = false;
        int value = field->text().toInt(&ok, 10);
        if (!ok)
            value = 0;
        if (value >= 1 && value <= m_pageCount) {
            showPreviewPage(value - 1);
        } else if (value == 0) {
            field->setText(QStringLiteral("1"));
        }
    }
    if (field->text() != QString::number(m_currentPreviewPage + 1)) {
        updatePageNavigationState();
        getPreviewImage(true);
    }
}

void KxPdfBackGroundDlg::finishPreview()
{
    m_preview->finish();
}

// ---- Picture choice ----

void KxPdfBackGroundDlg::choosePicture()
{
    // The path field's change asks for a preview; a PDF file's page field is ready only now.
    if (m_fileSource.choose(coreDocument()) == KxPdfBackGroundFileSource::Chosen::PdfFile)
        getPreviewImage();
}

// ---- Apply and close ----

void KxPdfBackGroundDlg::insertBackGround()
{
    // btnOk can be live during an apply, since cancel() enables it before the worker has ended;
    // this stops a second start.
    if (m_applying)
        return;
    if (!coreDocument())
        return;
    // Recorded before the checks below, so a confirmation that is then refused is counted too.
    QHash<QString, QString> parameters{{QStringLiteral("win_operate"), QStringLiteral("confirm")}};
    recordUsageEvent(UsageEvent::WinOperate, parameters);

    KxPdfBackGroundDlgForm &ui = *m_form;
    // Also rebuilds m_pageIndexList from the current text, which is the list startApply() passes
    // to the worker.
    if (ui.applyComboBox->currentIndex() == ApplyCustomPages && !isInputPagesValid()) {
        ui.label_6->setVisible(true);
        ui.labelErrorInfo_2->setText(tr("Please enter a valid page number"));
        ui.labelErrorInfo_2->setVisible(true);
        return;
    }
    if (ui.picRadioBtn->isChecked() && ui.filePathLineEdit->text().isEmpty()) {
        showTipPrompt(tr("Have not select file source. Please click browse to select file source"), tr("&Comfirm"));
        return;
    }
    startApply();
}

void KxPdfBackGroundDlg::startApply()
{
    IPdfDocument *document = coreDocument();
    if (!document)
        return;
    KxPdfBackGroundDlgForm &ui = *m_form;

    // The preview that may be rendering was collected before the latest change of the
    // controls: the background applied is the one the controls show. The worker reads
    // the picture handle that a new collection replaces, so it must be done first.
    m_preview->waitForWorker();
    collectForPreview();
    // A picture that turned out lost has been reported, and the path emptied; a page the
    // PDF file lacks is shown next to the page field.
    if (ui.picRadioBtn->isChecked() && (ui.filePathLineEdit->text().isEmpty() || m_fileSource.isPageRefused()))
        return;
    // Asked for only after collecting, because collecting can change the path field on which the
    // choice of record depends.
    BackgroundParams *record = chosenRecord();

    // A window that cannot be prepared ends the attempt before the document has been told of a
    // change.
    if (!m_apply->prepareWindow(m_service.get()))
        return;

    document->notifyBackgroundChangeStarting(true);
    fillPageSelection(*record);
    // Set before the worker starts: from here on previews are held back and done() refuses to
    // close the dialog.
    m_applying = true;
    m_apply->start(record, m_pageIndexList);
    ui.btnOk->setEnabled(false);
}

void KxPdfBackGroundDlg::slotUpdateProgress(int value)
{
    m_apply->showProgress(value);
}

void KxPdfBackGroundDlg::slotCloseProgressDialog()
{
    m_apply->closeWindow();
}

void KxPdfBackGroundDlg::slotSavePdfFinished()
{
    // Must come first: accept() and reject() both go through done(), which would refuse to close
    // while the flag is set.
    m_applying = false;
    slotGetBGPreviewThreadFinished();
    const HRESULT status = m_apply->status();
    // A cancel ends as it always did; a failure leaves the document as it was, and the
    // dialog open with the user's settings.
    if (FAILED(status) && status != E_ABORT) {
        reportApplyFailure(status);
        return;
    }
    // Reached after success and after a cancel; a failure has already returned.
    QHash<QString, QString> settings = KxPdfBackGroundFormRecord::settingsEventParameters(*m_form);
    recordUsageEvent(UsageEvent::Settings, settings);
    m_form->btnOk->setEnabled(true);

    if (m_service) {
        // Asked for again, as the core may have closed the document while the worker ran.
        IPdfDocument *document = coreDocument();
        if (!document) {
            // The dialog stays open; the refresh held back during the apply is due now.
            if (m_preview->isPending())
                getPreviewImage(true);
            return;
        }
        if (m_mode == UpdateMode)
            document->notifyExistingBackgroundReplaced();
        PdfCoreAccess::notifyAllPagesChanged(document, m_pageCount);
    }
    closeDialog();
}

void KxPdfBackGroundDlg::reportApplyFailure(HRESULT status)
{
    m_form->btnOk->setEnabled(true);
    KHostPrompt::tellFailure(m_mode == UpdateMode ? tr("The background could not be updated.")
                                                  : tr("The background could not be added."),
                             status, tr("&Comfirm"), QStringLiteral("C"));
    // A cancel asked for during the failed attempt must not make a later successful one end in
    // reject().
    m_cancelled = false;
    if (m_preview->isPending())
        getPreviewImage(true);
}

void KxPdfBackGroundDlg::closeDialog()
{
    finishPreview();
    if (m_cancelled)
        reject();
    else
        accept();
}

// accept(), reject() and the closing of the window by the system all arrive here, so this one
// check covers each way out.
void KxPdfBackGroundDlg::done(int result)
{
    // The add or update worker reads a record this dialog or the command owns: the
    // dialog stays until it has finished (its progress window offers the cancel).
    if (m_applying)
        return;
    finishPreview();
    QDialog::done(result);
}

void KxPdfBackGroundDlg::onCancel()
{
    leaveWithoutApplying(QStringLiteral("cancel"));
}

void KxPdfBackGroundDlg::onClose()
{
    leaveWithoutApplying(QStringLiteral("close"));
}

void KxPdfBackGroundDlg::leaveWithoutApplying(const QString &operation)
{
    if (m_applying)
        return;
    m_cancelled = true;
    // Silences the controls first, so that the loss of focus while closing cannot start a page
    // jump or another preview.
    disconnectAll();
    closeDialog();
    QHash<QString, QString> parameters{{QStringLiteral("win_operate"), operation}};
    recordUsageEvent(UsageEvent::WinOperate, parameters);
}

// ---- Keyboard and tips ----

void KxPdfBackGroundDlg::keyPressEvent(QKeyEvent *event)
{
    // Only keys the focused control left alone arrive here; the base class is not asked,
    // so Return does not press a default button and Escape goes through onClose().
    KxPdfBackGroundDlgForm &ui = *m_form;
    switch (event->key()) {
    case Qt::Key_A:
        ui.applyComboBox->setFocus(Qt::ShortcutFocusReason);
        break;
    case Qt::Key_C:
        ui.colorRadioBtn->setChecked(true);
        break;
    case Qt::Key_F:
        ui.picRadioBtn->setChecked(true);
        break;
    case Qt::Key_L:
        ui.checkBox->setChecked(!ui.checkBox->isChecked());
        ui.pageProSpinBox->setEnabled(ui.checkBox->isChecked());
        break;
    case Qt::Key_T:
        ui.vAlienCbox1->setFocus(Qt::ShortcutFocusReason);
        break;
    case Qt::Key_W:
        // The key works only when the button would, that is, with the picture source selected.
        if (ui.browsePushBth->isEnabled())
            choosePicture();
        break;
    case Qt::Key_Y:
        ui.tranHslider->setFocus();
        break;
    case Qt::Key_Z:
        ui.hAlienCbox1->setFocus(Qt::ShortcutFocusReason);
        break;
    case Qt::Key_Escape:
        onClose();
        break;
    // This is the Enter key of the keypad; the main Return key has its own code and falls through
    // to the default.
    case Qt::Key_Enter:
        onPageInfoChanged();
        break;
    default:
        break;
    }
}

// Watches the two hint icons, to show their tips on a click, and the page field, to clear its
// error. The objects are recognised by name, so the names given in setupUi() must stay.
bool KxPdfBackGroundDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    const bool rotationTip = name == QLatin1String("label_3");
    if ((rotationTip || name == QLatin1String("label_2")) && event->type() == QEvent::MouseButtonRelease) {
        auto *label = static_cast<QWidget *>(watched);
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        // Qt sends the release to the widget that was pressed, even if the pointer has left it.
        // Such a release shows no tip but is consumed all the same.
        if (label->rect().contains(at)) {
            QToolTip::showText(label->mapToGlobal(at), KxPdfBackGroundDlgForm::tipText(rotationTip));
        }
        return true;
    }
    // A visible label_6 marks an error shown by a refused confirmation. The event is passed on, so
    // the field still receives its focus.
    if (name == QLatin1String("inputpage") && event->type() == QEvent::FocusIn && m_form->label_6->isVisible()) {
        m_form->labelErrorInfo_2->setVisible(false);
        m_form->label_6->setVisible(false);
    }
    return KxPdfBackGroundParentDialog::eventFilter(watched, event);
}
