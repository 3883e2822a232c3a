#include "kxpdfbackgrounddlg.h"

#include "kpdfbgcolorcombobox.h"
#include "kxpdfbackgrounddlgform.h"
#include "kxpdftouchcombobox.h"
#include "qpageindexvalidator.h"

#include "events/usageevents.h"
#include "model/backgroundconversion.h"
#include "workers/krostringsmapimpl.h"
#include "workers/pdfcoreaccess.h"

#include "core/ipdfdocument.h"
#include "dialogs/ikdialogservice.h"
#include "dialogs/ikdialogwindow.h"
#include "runtime/kcmc.h"
#include "shell/ikview.h"
#include "shell/kautocoloritem.h"
#include "shell/kdrawhelper.h"
#include "shell/kgallerygroup.h"
#include "shell/kshadowborder.h"
#include "shell/kvexastyle.h"
#include "shell/kxapplication.h"
#include "shell/kxmainwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

using namespace BackgroundConversion;

namespace {

// The host service the dialog holds for its whole life.
constexpr IID kHeldServiceIid = kbase::guidFromString("{7B1D3459-647C-4E31-B968-965975674158}");

constexpr int kRotationLimit = 360;
constexpr int kNumberDigits = 7;

// A page number of the custom text: its first seven characters, ASCII digits only;
// anything else (empty, a letter, another script's digits) reads as 0.
int pageNumber(const QString &piece)
{
    const QString digits = piece.left(kNumberDigits);
    if (digits.isEmpty())
        return 0;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

KxPdfBackGroundDlg::KxPdfBackGroundDlg(QWidget *parent, uint32_t mode, BackgroundParams *existing)
    : KxPdfBackGroundParentDialog(parent), m_form(new KxPdfBackGroundDlgForm), m_mode(mode), m_existing(existing)
{
    if (IKApplication *app = PdfCoreAccess::application())
        m_heldService = ComPtr<IUnknown>::adopt(app->findService(kHeldServiceIid));

    new KShadowBorder(this, this, 20);
    m_form->setupUi(this);
    m_ownRecord.reset(new BackgroundParams);

    struct SpyName {
        QWidget *widget;
        const char *name;
        const char *innerName;
    };
    const KxPdfBackGroundDlgForm &ui = *m_form;
    const SpyName names[] = {
        {ui.closeBtn, "QPushBtn_closeBtn", nullptr},
        {ui.colorRadioBtn, "QRadioBtn_color", nullptr},
        {ui.picRadioBtn, "picRadioBtn", nullptr},
        {ui.colorComboBox, "QCombox_color", nullptr},
        {ui.filePathLineEdit, "QLineEdit_filePath", nullptr},
        {ui.browsePushBth, "QPushBtn_browser", nullptr},
        {ui.rotateComboBox, "QComBox_rotateCom", nullptr},
        {ui.rotateSpinBox, "QSpinBox_rotate", "QLineEdit_SpinRotate"},
        {ui.tranHslider, "QSlider_transparence", nullptr},
        {ui.transSpinBox, "QSpinBox_trans", "QLineEdit_SpinTrans"},
        {ui.checkBox, "QCheckBox_relative", nullptr},
        {ui.pageProSpinBox, "QSpinBox_pagePro", "QLineEdit_SpinPagePro"},
        {ui.vAlienCbox1, "QComBox_verticalComBox", nullptr},
        {ui.verSpinBox, "QSpinBox_vertical", "QLineEdit_SpinVerti"},
        {ui.verUnitComboBox, "QComBox_verticalUnit", nullptr},
        {ui.hAlienCbox1, "QComBox_horizonComBox", nullptr},
        {ui.horiSpinBox, "QSpinBox_horizon", "QLineEdit_SpinHorizon"},
        {ui.horiUnitComboBox, "QComBox_horizonUnit", nullptr},
        {ui.applyComboBox, "QComBox_apply", nullptr},
        {ui.inputpage, "QLineEdit_inputPage", nullptr},
        {ui.jumpToFirstPapeBtn, "QPushBtn_firstPage", nullptr},
        {ui.jumpToPrePapeBtn, "QPushBtn_prevPage", nullptr},
        {ui.jumpToCustomPapeEditText, "QLineEdit_jumpPage", nullptr},
        {ui.jumpToNextPapeBtn, "QPushBtn_nextPage", nullptr},
        {ui.jumpToLastPapeBtn, "QPushBtn_lastPage", nullptr},
        {ui.btnOk, "btnOk", nullptr},
        {ui.btnCancel, "QPushBtn_btnCancel", nullptr},
    };
    for (const SpyName &entry : names) {
        entry.widget->setProperty("qtspyName", QString::fromLatin1(entry.name));
        if (entry.innerName) {
            if (auto *inner = entry.widget->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit")))
                inner->setProperty("qtspyName", QString::fromLatin1(entry.innerName));
        }
    }

    // Without a core the dialog still opens; what needs the core is skipped later.
    m_service = PdfCoreAccess::service();
    m_currentPreviewPage = 0;
    setupControls();
    makeConnections();

    // The preview document of the current page is prepared here once the preview
    // arrives; until then the first request only collects the controls.
    getPreviewImage(true);

    setFocusPolicy(Qt::ClickFocus);
    if (isAdjustLayoutEnabled())
        adjustLayout();
}

KxPdfBackGroundDlg::~KxPdfBackGroundDlg()
{
    disconnectAll();
    m_form.reset();
    m_picture.reset();
    BackgroundParams::release(m_ownRecord.release(), coreDocument());
    m_pageIndexList.clear();
    m_heldService.reset();
}

HRESULT KxPdfBackGroundDlg::cancel()
{
    // The progress window's cancel of a running add or update. Applying is not wired
    // into this dialog yet; the apply flow sets the cancelled flag here, enables btnOk
    // and asks the core to stop.
    return S_OK;
}

IPdfDocument *KxPdfBackGroundDlg::coreDocument() const
{
    return m_service ? m_service->activeDocument() : nullptr;
}

void KxPdfBackGroundDlg::setupControls()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.hintlabel->setText(m_mode == UpdateMode ? tr("UpdateBackGround") : tr("AddBackGround"));
    if (isAdjustLayoutEnabled())
        adjustLayout();
    ui.btnOk->setAutoDefault(true);
    ui.closeBtn->setFocusPolicy(Qt::NoFocus);
    ui.filePathLineEdit->setFocusPolicy(Qt::NoFocus);
    ui.vAlienCbox1->addItems({tr("Top"), tr("Center"), tr("Bottom")});
    ui.hAlienCbox1->addItems({tr("Left"), tr("Center"), tr("Right")});
    ui.applyComboBox->setCurrentIndex(ApplyAllPages);

    ui.colorComboBox->init(nullptr, true, false);
    if (KGalleryGroup *automatic = ui.colorComboBox->getAutoColor())
        automatic->setChecked(0, true, true);
    if (KGalleryGroup *snapper = ui.colorComboBox->getSnapperColorGroup())
        snapper->setVisible(true);
    if (KAutoColorItem *automatic = ui.colorComboBox->getAutoColorItem())
        automatic->setColor(QColor(0xff, 0xff, 0xff));
    ui.colorComboBox->setStyleSheet(QStringLiteral("color: #000000;"));

    m_itemDelegate = new QStyledItemDelegate(this);
    for (QComboBox *combo : {static_cast<QComboBox *>(ui.rotateComboBox), static_cast<QComboBox *>(ui.vAlienCbox1),
                             static_cast<QComboBox *>(ui.verUnitComboBox), static_cast<QComboBox *>(ui.hAlienCbox1),
                             static_cast<QComboBox *>(ui.horiUnitComboBox), static_cast<QComboBox *>(ui.applyComboBox)})
        combo->setItemDelegate(m_itemDelegate);

    ui.labelExample->setText(tr("example:1,3,5-9"));
    const QPixmap info = QIcon(QStringLiteral(":/icons/16x16/watermark-info.png"))
                             .pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off);
    ui.label_2->setToolTip(tr("input 1,3 means add watermark in no.1 and no.3") + QLatin1Char('\n')
                           + tr("input 5-9 means add watermark in pages from no.5 to no.9"));
    ui.label_3->setToolTip(tr("input 30 means rotate 30 degrees to the left") + QLatin1Char('\n')
                           + tr("input -120 means rotate 120 degrees to the right"));
    for (QLabel *icon : {ui.label_2, ui.label_3}) {
        // The pixmap takes over from the form's style-sheet image; both would overlap.
        icon->setStyleSheet(QString());
        icon->setMargin(0);
        icon->setPixmap(info);
        icon->setFixedSize(20, 20);
        icon->installEventFilter(this);
    }

    KxMainWindow *window = KxApplication::findRelativeMainWindowX(this);
    IKView *view = window ? window->getActiveCoreView() : nullptr;
    m_document = view ? view->pdfDocument() : nullptr;
    if (!m_document)
        return;
    m_pageCount = m_document->pageCount();

    ui.labelPageCount->setText(tr(" /%1").arg(m_pageCount));
    ui.totalPapeCountLabel->setText(tr(" /%1").arg(m_pageCount));
    m_pageValidator = new QPageIndexValidator(this);
    m_pageValidator->setRange(1, m_pageCount);
    ui.jumpToCustomPapeEditText->setValidator(m_pageValidator);
    updatePageNavigationState();
    m_pageIndexList.clear();

    if (m_mode == UpdateMode && m_existing)
        fillFromRecord(*m_existing);
    else
        setDefaults();
    showCustomPageWidgets(ui.applyComboBox->currentIndex());

    for (QGroupBox *box : {ui.sourceGroupBox, ui.surfaceGroupBox, ui.locateGroupBox, ui.previewGroupBox}) {
        QFont font = box->font();
        font.setPixelSize(14);
        box->setFont(font);
    }
    ui.linkWidget->setFixedWidth(int(KVEXAStyle::dpiScaled(80)));
    // The host offers no learning-tips service, so linkWidget stays empty.
}

void KxPdfBackGroundDlg::setDefaults()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.colorRadioBtn->setChecked(true);
    ui.picRadioBtn->setChecked(false);
    ui.colorComboBox->setCurrentColor(QColor(255, 255, 255), true, false);
    ui.colorComboBox->setEnabled(true);
    ui.filePathLineEdit->setEnabled(false);
    ui.browsePushBth->setEnabled(false);
    ui.rotateComboBox->setCurrentIndex(1);
    ui.rotateSpinBox->setValue(0);
    ui.rotateSpinBox->setVisible(false);
    ui.label_3->setVisible(false);
    ui.checkBox->setChecked(false);
    ui.transSpinBox->setValue(100);
    ui.tranHslider->setValue(100);
    ui.pageProSpinBox->setValue(100);
    ui.pageProSpinBox->setEnabled(false);
    ui.vAlienCbox1->setCurrentIndex(1);
    ui.hAlienCbox1->setCurrentIndex(1);
    ui.verSpinBox->setValue(0);
    ui.horiSpinBox->setValue(0);
    ui.verUnitComboBox->setCurrentIndex(0);
    ui.horiUnitComboBox->setCurrentIndex(0);
    ui.applyComboBox->setCurrentIndex(ApplyAllPages);
    ui.inputpage->setText(QStringLiteral("1-1"));
}

void KxPdfBackGroundDlg::fillFromRecord(const BackgroundParams &record)
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    const bool picture = record.sourceType != 0;
    if (picture) {
        ui.picRadioBtn->setChecked(true);
        if (record.imageData)
            ui.filePathLineEdit->setText(tr("<Current Image>"));
    } else {
        ui.colorRadioBtn->setChecked(true);
        int red = 0, green = 0, blue = 0;
        color(record, &red, &green, &blue);
        ui.colorComboBox->setCurrentColor(QColor(red, green, blue), true, false);
    }
    ui.inputpage->setText(QStringLiteral("1-1"));

    const bool relative = isRelativeScale(record.scale);
    ui.checkBox->setChecked(relative);
    ui.pageProSpinBox->setEnabled(relative);
    ui.pageProSpinBox->setValue(percentFromScale(record.scale));

    const int rotation = rotationItem(record.rotation);
    ui.rotateComboBox->setCurrentIndex(rotation);
    const bool custom = rotation == kRotationCustomItem;
    ui.rotateSpinBox->setValue(custom ? record.rotation : 0);
    ui.rotateSpinBox->setVisible(custom);
    ui.label_3->setVisible(custom);

    ui.tranHslider->setValue(percentFromOpacity(record.opacity));
    ui.transSpinBox->setValue(percentFromOpacity(record.opacity));

    if (!record.pageRangeText.isEmpty()) {
        ui.applyComboBox->setCurrentIndex(ApplyCustomPages);
        ui.inputpage->setText(record.pageRangeText.toQString());
        parseInputPages();
    } else {
        ui.applyComboBox->setCurrentIndex(pageSelection(record));
    }
    ui.label_6->setVisible(false);

    ui.vAlienCbox1->setCurrentIndex(alignItem(record.verticalAlign));
    ui.verUnitComboBox->setCurrentIndex(unitItem(record.offsetUnit));
    ui.verSpinBox->setValue(valueFromOffset(record.verticalOffset));
    ui.hAlienCbox1->setCurrentIndex(alignItem(record.horizontalAlign));
    ui.horiUnitComboBox->setCurrentIndex(unitItem(record.offsetUnit));
    ui.horiSpinBox->setValue(valueFromOffset(record.horizontalOffset));

    ui.colorComboBox->setEnabled(!picture);
    ui.filePathLineEdit->setEnabled(picture);
    ui.browsePushBth->setEnabled(picture);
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

void KxPdfBackGroundDlg::makeConnections()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    auto preview = [this] { getPreviewImage(); };
    auto spinChanged = qOverload<int>(&QSpinBox::valueChanged);
    auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    m_connections = {
        connect(ui.colorRadioBtn, &QRadioButton::toggled, this, &KxPdfBackGroundDlg::changeInputType),
        connect(ui.colorComboBox, &KColorCombobox::currentColorChanged, this, preview),
        connect(ui.filePathLineEdit, &QLineEdit::textChanged, this, preview),
        // browsePushBth -> choosePicture() joins here with the picture choice.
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
    ui.inputpage->installEventFilter(this);
    // The four page buttons and the page-jump field join here with the preview, and
    // btnOk -> insertBackGround() with applying.
    m_connections.append(connect(ui.btnCancel, &QPushButton::clicked, this, &KxPdfBackGroundDlg::onCancel));
    m_connections.append(connect(ui.closeBtn, &QPushButton::clicked, this, &KxPdfBackGroundDlg::onClose));
}

void KxPdfBackGroundDlg::disconnectAll()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_form && m_form->inputpage)
        m_form->inputpage->removeEventFilter(this);
}

void KxPdfBackGroundDlg::changeInputType(bool colorSource)
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    ui.colorComboBox->setEnabled(colorSource);
    ui.filePathLineEdit->setEnabled(!colorSource);
    ui.browsePushBth->setEnabled(!colorSource);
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

void KxPdfBackGroundDlg::slotChangeRotate()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    QSpinBox *spin = ui.rotateSpinBox;
    if (!sender() || sender()->objectName() != QLatin1String("rotateSpinBox")) {
        const bool custom = ui.rotateComboBox->currentIndex() == kRotationCustomItem;
        spin->setVisible(custom);
        ui.label_3->setVisible(custom);
    } else if (spin->value() > kRotationLimit || spin->value() < -kRotationLimit) {
        const QSignalBlocker blocker(spin);
        spin->setValue(std::clamp(spin->value(), -kRotationLimit, kRotationLimit));
    }
    getPreviewImage(true);
}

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

bool KxPdfBackGroundDlg::isInputPagesValid()
{
    const QString text = m_form->inputpage->text();
    if (text.isEmpty())
        return false;
    static const QString suffixes[] = {
        QStringLiteral("-"),           QStringLiteral(","),           QStringLiteral("-,"),          QStringLiteral(",-"),
        QString(QChar(0xFF0C)),        QStringLiteral("-") + QChar(0xFF0C), QString(QChar(0xFF0C)) + QStringLiteral("-")};
    for (const QString &suffix : suffixes) {
        if (text.endsWith(suffix, Qt::CaseSensitive))
            return false;
    }
    QRegExp grammar(QStringLiteral("^(([1-9]\\d*)(-|(\\x2014){1,2})?[,\\xff0c]?([1-9]\\d*)?)*$"), Qt::CaseSensitive,
                    QRegExp::RegExp);
    if (!grammar.exactMatch(text))
        return false;
    QRegExp chain(QStringLiteral("(([1-9]+[0-9]*)+-([1-9]+[0-9]*)+-)+"), Qt::CaseSensitive, QRegExp::RegExp);
    chain.setMinimal(true);
    if (chain.indexIn(text, 0) != -1)
        return false;
    parseInputPages();
    IPdfDocument *document = coreDocument();
    if (!document)
        return false;
    const int32_t count = document->pageCount();
    return std::all_of(m_pageIndexList.cbegin(), m_pageIndexList.cend(),
                       [count](int32_t index) { return index >= 0 && index < count; });
}

void KxPdfBackGroundDlg::parseInputPages()
{
    m_pageIndexList.clear();
    // A range is expanded up to one page past the end of the document: that entry
    // already makes the text invalid, and 1-9999999 stays a short list.
    IPdfDocument *document = coreDocument();
    const int limit = document ? document->pageCount() : m_pageCount;
    const QStringList parts = m_form->inputpage->text().split(QRegExp(QStringLiteral("[,\\xff0c]")), Qt::KeepEmptyParts);
    const QString emDash(QChar(0x2014));
    for (const QString &part : parts) {
        m_form->btnOk->setEnabled(true);
        QString item = part;
        item.replace(emDash + emDash, QStringLiteral("-"));
        item.replace(emDash, QStringLiteral("-"));
        const QStringList ends = item.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        if (ends.size() == 2) {
            const int a = pageNumber(ends.at(0)), b = pageNumber(ends.at(1));
            const int lo = std::min(a, b), hi = std::max(a, b);
            for (int page = lo; page <= hi; ++page) {
                m_pageIndexList.append(page - 1);
                if (page > limit)
                    break;
            }
        } else {
            m_pageIndexList.append(pageNumber(part) - 1);
        }
    }
}

void KxPdfBackGroundDlg::fillPageSelection(BackgroundParams &record)
{
    const auto kind = ApplyRangeKind(m_form->applyComboBox->currentIndex());
    IPdfDocument *document = coreDocument();
    const int count = kind == ApplyEvenPages && document ? document->pageCount() : m_pageCount;
    record.pageRangeText.clear();
    setPageSelection(record, kind, count, m_form->inputpage->text());
}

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

void KxPdfBackGroundDlg::getPreviewImage(bool applyBackground)
{
    Q_UNUSED(applyBackground)
    if (!m_previewIdle) {
        m_previewPending = true;
        return;
    }
    m_previewPending = false;
    // The preview opens the preview document before collecting, and after it renders
    // the collected record on a preview worker; for now the record is collected only.
    collectForPreview();
}

BackgroundParams *KxPdfBackGroundDlg::collectForPreview()
{
    if (m_form->colorRadioBtn->isChecked()) {
        collectColor();
        return m_ownRecord.get();
    }
    if (collectPicture()) {
        const bool current = m_form->filePathLineEdit->text() == tr("<Current Image>");
        return current && m_existing ? m_existing : m_ownRecord.get();
    }
    collectFallback();
    return m_ownRecord.get();
}

void KxPdfBackGroundDlg::collectCommon(BackgroundParams &record)
{
    const KxPdfBackGroundDlgForm &ui = *m_form;
    record.rotation = rotationFromControls(ui.rotateComboBox->currentIndex(), ui.rotateSpinBox->value());
    record.opacity = opacityFromPercent(ui.transSpinBox->value());
    record.scale = scaleFromControls(ui.checkBox->isChecked(), ui.pageProSpinBox->value());
    record.verticalAlign = alignFromItem(ui.vAlienCbox1->currentIndex());
    record.horizontalAlign = alignFromItem(ui.hAlienCbox1->currentIndex());
    record.verticalOffset = offsetFromValue(ui.verSpinBox->value());
    record.horizontalOffset = offsetFromValue(ui.horiSpinBox->value());
    // Both unit lists always show the same unit.
    record.offsetUnit = unitFromItem(ui.verUnitComboBox->currentIndex());
}

void KxPdfBackGroundDlg::collectColor()
{
    BackgroundParams &record = *m_ownRecord;
    collectCommon(record);
    record.sourceType = 0;
    const QColor c = m_form->colorComboBox->currentColor().toQColor();
    setColor(record, c.red(), c.green(), c.blue());
}

bool KxPdfBackGroundDlg::collectPicture()
{
    QLineEdit *path = m_form->filePathLineEdit;
    if (path->text().isEmpty())
        return false;
    BackgroundParams *target = m_ownRecord.get();
    if (path->text() == tr("<Current Image>") && m_existing) {
        target = m_existing;
    } else {
        if (!m_picture || m_picture->isNull()) {
            path->clear();
            showTipPrompt(tr("Image Data Is Null.Please select file source again."), tr("&Comfirm"));
            return false;
        }
        if (m_picture->format() != QImage::Format_ARGB32)
            *m_picture = m_picture->convertToFormat(QImage::Format_ARGB32);
        if (IPdfDocument *document = coreDocument())
            document->attachPicture(target, m_picture->width(), m_picture->height(), m_picture->constScanLine(0));
    }
    collectCommon(*target);
    target->sourceType = 1;
    return true;
}

void KxPdfBackGroundDlg::collectFallback()
{
    BackgroundParams &record = *m_ownRecord;
    collectCommon(record);
    record.sourceType = 0;
    record.red = record.green = record.blue = 1.0f;
}

void KxPdfBackGroundDlg::showTipPrompt(const QString &message, const QString &buttonText)
{
    IKApplication *app = PdfCoreAccess::application();
    IKDialogService *dialogs = app ? app->dialogService() : nullptr;
    if (!dialogs)
        return;
    KROStringsMapImpl request;
    request.add(QStringLiteral("Tips"), message);
    request.add(QStringLiteral("OKTips"), buttonText);
    request.add(QStringLiteral("OKHotKey"), QStringLiteral("C"));
    request.add(QStringLiteral("DisCloseAndConfirmTips"), QStringLiteral("true"));
    ComPtr<IUnknown> object;
    if (FAILED(dialogs->createDialog(kDialogKindPrompt, &request, 0, 0, nullptr, object.put())) || !object)
        return;
    if (ComPtr<IKDialogWindow> prompt = ComPtr<IKDialogWindow>::query(object.get()))
        prompt->showWindow();
}

void KxPdfBackGroundDlg::onCancel()
{
    m_cancelled = true;
    disconnectAll();
    closeDialog();
    QHash<QString, QString> parameters{{QStringLiteral("win_operate"), QStringLiteral("cancel")}};
    recordUsageEvent(UsageEvent::WinOperate, parameters);
}

void KxPdfBackGroundDlg::onClose()
{
    m_cancelled = true;
    disconnectAll();
    closeDialog();
    QHash<QString, QString> parameters{{QStringLiteral("win_operate"), QStringLiteral("close")}};
    recordUsageEvent(UsageEvent::WinOperate, parameters);
}

void KxPdfBackGroundDlg::closeDialog()
{
    // The preview adds its clean-up here: wait for the preview worker, close the
    // preview document and delete both preview files.
    if (m_cancelled)
        reject();
    else
        accept();
}

void KxPdfBackGroundDlg::showEvent(QShowEvent *event)
{
    if (!m_firstShown) {
        if (isHighDpi())
            adaptToHighDpi();
        m_firstShown = true;
    }
    QDialog::showEvent(event);
}

bool KxPdfBackGroundDlg::isHighDpi()
{
    return KVEXAStyle::dpiScaled(1.0) >= 1.2;
}

QString KxPdfBackGroundDlg::dpiScaledStyleSheet(const QString &styleSheet)
{
    if (styleSheet.isEmpty() || !isHighDpi())
        return styleSheet;
    const qreal factor = KVEXAStyle::dpi();
    QString scaled = styleSheet;
    QRegExp pixels(QStringLiteral("\\d+px"), Qt::CaseInsensitive);
    pixels.setMinimal(true);
    int pos = 0;
    while (pos <= scaled.size() - 2) {
        const int at = pixels.indexIn(scaled, pos);
        if (at < 0)
            break;
        const int digits = pixels.matchedLength() - 2;
        const double value = scaled.mid(at, digits).toDouble();
        const QString replacement = QString::number(std::floor(value * factor), 'g', 6);
        scaled.replace(at, digits, replacement);
        pos = at + replacement.size() + 1;
    }
    return scaled;
}

void KxPdfBackGroundDlg::adaptToHighDpi()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    setStyleSheet(dpiScaledStyleSheet(styleSheet()));
    if (layout())
        layout()->activate();
    setFixedSize(KVEXAStyle::dpiScaledSize(size()));

    for (QLayout *l : std::initializer_list<QLayout *>{
             ui.verticalLayout_8, ui.horizontalLayout_10, ui.horizontalLayout_7, ui.verticalLayout_5,
             ui.verticalLayout_6, ui.verticalLayout, ui.horizontalLayout_2, ui.horizontalLayout_3, ui.verticalLayout_3,
             ui.horizontalLayout_4, ui.horizontalLayout_5, ui.horizontalLayout_14, ui.horizontalLayout_8,
             ui.horizontalLayout_9, ui.horizontalLayout_6, ui.horizontalLayout_11, ui.verticalLayout_2,
             ui.horizontalLayout_28, ui.horizontalLayout_19})
        l->setContentsMargins(KVEXAStyle::dpiScaledMargins(l->contentsMargins()));

    for (QWidget *w : {ui.title_widget, static_cast<QWidget *>(ui.filePathLineEdit), ui.widget_4, ui.widget_7})
        w->setFixedHeight(int(KVEXAStyle::dpiScaled(w->minimumHeight())));
    for (QLabel *l : {ui.hintlabel, ui.labelPageCount, ui.labelErrorInfo_2, ui.labelExample})
        l->setFixedWidth(int(KVEXAStyle::dpiScaled(l->minimumWidth())));

    // The left column as laid out; before a first layout pass its size hint stands in.
    const QSize column = ui.widget_1->size().isEmpty() ? ui.widget_1->sizeHint() : ui.widget_1->size();
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w == ui.btnOk || w == ui.btnCancel || w == ui.widget_1)
            continue;
        if (w->minimumSize() == w->maximumSize() && !w->isWindow())
            w->setFixedSize(KVEXAStyle::dpiScaledSize(w->minimumSize()));
    }
    ui.widget_1->setFixedSize(KVEXAStyle::dpiScaledSize(column));
    ui.btnOk->setFixedSize(KVEXAStyle::dpiScaledSize(QSize(80, 30)));
    ui.btnCancel->setFixedSize(KVEXAStyle::dpiScaledSize(QSize(80, 30)));

    const QSize iconSize = KVEXAStyle::dpiScaledSize(QSize(20, 20));
    const QPixmap info = QIcon(QStringLiteral(":/icons/32x32/watermark-info.png")).pixmap(iconSize);
    ui.label_3->setPixmap(info);
    ui.label_2->setPixmap(info);

    if (isAdjustLayoutEnabled())
        adjustLayout();
}

bool KxPdfBackGroundDlg::isAdjustLayoutEnabled()
{
    // On unless the host turns it off: the source texts are wider than the fixed label
    // widths, which were made for the translated ones.
    return kcmc::boolValue("PdfBackGroundDlg", "adjustLayout", true);
}

void KxPdfBackGroundDlg::adjustLayout()
{
    KxPdfBackGroundDlgForm &ui = *m_form;
    auto shownWidth = [](const QFont &font, const QString &text) {
        return QFontMetrics(font).size(Qt::TextShowMnemonic, text).width();
    };
    QFont titleFont;
    titleFont.setPointSize(22);
    ui.hintlabel->setFixedWidth(shownWidth(titleFont, ui.hintlabel->text()));

    for (QWidget *w : {static_cast<QWidget *>(ui.checkBox), static_cast<QWidget *>(ui.RotateLabel),
                       static_cast<QWidget *>(ui.label_7), static_cast<QWidget *>(ui.label_8)})
        w->ensurePolished();
    ui.checkBox->setFixedWidth(shownWidth(ui.checkBox->font(), ui.checkBox->text())
                               + int(KVEXAStyle::dpiScaled(24)));
    ui.RotateLabel->setFixedWidth(shownWidth(ui.RotateLabel->font(), ui.RotateLabel->text())
                                  + int(KVEXAStyle::dpiScaled(10)));
    const int transWidth = shownWidth(ui.label_7->font(), ui.label_7->text());
    ui.label_7->setFixedWidth(transWidth);
    ui.tranHslider->setFixedWidth(int(KVEXAStyle::dpiScaled(278)) - transWidth);

    const int elideWidth = int(KVEXAStyle::dpiScaled(69));
    // The page-range row and the error row are sized by their texts, so that the page
    // count, the example and the message show whole and leave room for the tip icon.
    for (QLabel *l : {ui.labelPageCount, ui.labelExample, ui.labelErrorInfo_2})
        l->ensurePolished();
    ui.labelPageCount->setFixedWidth(shownWidth(ui.labelPageCount->font(), ui.labelPageCount->text())
                                     + int(KVEXAStyle::dpiScaled(4)));
    ui.labelExample->setFixedWidth(shownWidth(ui.labelExample->font(), ui.labelExample->text())
                                   + int(KVEXAStyle::dpiScaled(4)));
    ui.labelErrorInfo_2->setFixedWidth(
        std::max(ui.labelErrorInfo_2->minimumWidth(),
                 shownWidth(ui.labelErrorInfo_2->font(), tr("Please enter a valid page number"))
                     + int(KVEXAStyle::dpiScaled(4))));

    const QFont labelFont = ui.label_8->font();
    KDrawHelper::setElideContent(ui.label_8, tr("Ver&tical:"), elideWidth, labelFont);
    KDrawHelper::setElideContent(ui.label_9, tr("Hori&zontal:"), elideWidth, labelFont);
    KDrawHelper::setElideContent(ui.label, tr("&Apply:"), elideWidth, labelFont);
}
