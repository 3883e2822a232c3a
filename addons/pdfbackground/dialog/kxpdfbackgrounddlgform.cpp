// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgrounddlgform.h"

#include "kpdfbgcolorcombobox.h"
#include "kxpdftouchcombobox.h"

#include "record/applyrangekind.h"
#include "shell/kautocoloritem.h"
#include "shell/kgallerygroup.h"
#include "shell/kvexastyle.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Dynamic property on the lists that are created with empty entries: makeCombo() sets it to true,
// and retranslateUi() sets it to false once the entries have their texts.
const char kUse7xSize[] = "_q_use7xsize";

// The dialog's own sheet. Its pixel sizes are the ones scaled on high-DPI screens.
const char kDialogStyle[] = R"(
QDialog#KxPdfBackGroundDlg { background-color: #FFFFFF; }
QWidget { font-size: 12px; color: #808080; }
QLabel#hintlabel { color: #333333; font-size: 22px; }
QLabel#label, QLabel#label_4, QLabel#label_7, QLabel#label_8, QLabel#label_9, QLabel#RotateLabel {
    color: #333333; font-size: 12px; }
QLabel#labelErrorInfo_2, QLabel#pdfPageErrorLabel { color: #F0483E; }
QLineEdit#filePathLineEdit, QLineEdit#inputpage {
    color: #333333; font-size: 14px; background: #FFFFFF;
    border: 1px solid #cccccc; border-bottom: 2px solid #cccccc; border-radius: 2px; padding-left: 13px; }
QLineEdit#filePathLineEdit:disabled, QLineEdit#inputpage:disabled { color: #999999; background: #F7F7F7; }
QLineEdit#filePathLineEdit[besidePageField="true"] { padding-left: 2px; }
QComboBox { background: #FFFFFF; border: 1px solid #D7D9DE; border-radius: 3px; color: #36425A; padding-left: 8px; }
QComboBox:disabled { color: #B4B9C4; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 13px;
    border: none; border-left: 1px solid rgba(215, 217, 222, 90); }
QComboBox::down-arrow { image: url(:/icons_svg/6x6/p-down-arrow.svg); width: 6px; height: 6px; }
QComboBox::down-arrow:disabled { image: url(:/icons_svg/6x6/p-down-arrow-disable.svg); }
QComboBox QAbstractItemView { background: #FFFFFF; border: 1px solid #D7D9DE; outline: 0px;
    selection-background-color: #F2F2F2; selection-color: #36425A; }
QComboBox QAbstractItemView::item { min-height: 27px; color: #36425A; padding-left: 8px; }
QComboBox#verUnitComboBox QAbstractItemView::item, QComboBox#horiUnitComboBox QAbstractItemView::item {
    min-height: 21px; }
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover { background: #F2F2F2; }
QComboBox QScrollBar:vertical { width: 7px; background: transparent; margin: 0px; }
QComboBox QScrollBar::handle:vertical { background: #D7D9DE; border-radius: 3px; min-height: 20px; }
QComboBox QScrollBar::add-line:vertical, QComboBox QScrollBar::sub-line:vertical { height: 0px; }
QComboBox QScrollBar::add-page:vertical, QComboBox QScrollBar::sub-page:vertical { background: transparent; }
QCheckBox { color: #333333; spacing: 6px; }
QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid #B4B9C4; border-radius: 2px; background: #FFFFFF; }
QCheckBox::indicator:hover { border-color: #5B6579; }
QCheckBox::indicator:checked { background: #36425A; border-color: #36425A;
    image: url(:/icons_svg/10x10/checkbox-check.svg); }
QCheckBox::indicator:disabled { background: #F5F6F7; border-color: #DDDFE4; }
QCheckBox::indicator:checked:disabled { image: url(:/icons_svg/10x10/checkbox-check-disable.svg); }
QRadioButton { color: #333333; spacing: 6px; }
QRadioButton::indicator { width: 16px; height: 16px; image: url(:/icons_svg/16x16/radio-normal.svg); }
QRadioButton::indicator:hover { image: url(:/icons_svg/16x16/radio-hover.svg); }
QRadioButton::indicator:checked { image: url(:/icons_svg/16x16/radio-checked.svg); }
QRadioButton::indicator:disabled { image: url(:/icons_svg/16x16/radio-disabled.svg); }
QRadioButton::indicator:checked:disabled { image: url(:/icons_svg/16x16/radio-checked-disabled.svg); }
QSpinBox { background: #FFFFFF; border: 1px solid #D7D9DE; border-radius: 2px; color: #36425A; padding-left: 2px; }
QSpinBox:disabled { color: #B4B9C4; background: #F7F7F7; }
QSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 15px;
    border: none; border-left: 1px solid rgba(215, 217, 222, 90); }
QSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 15px;
    border: none; border-left: 1px solid rgba(215, 217, 222, 90); }
QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: #F2F2F2; }
QSpinBox::up-arrow { image: url(:/icons_svg/6x6/p-up-arrow.svg); width: 6px; height: 6px; }
QSpinBox::down-arrow { image: url(:/icons_svg/6x6/p-down-arrow.svg); width: 6px; height: 6px; }
QSpinBox::up-arrow:disabled, QSpinBox::up-arrow:off { image: url(:/icons_svg/6x6/p-up-arrow-disable.svg); }
QSpinBox::down-arrow:disabled, QSpinBox::down-arrow:off { image: url(:/icons_svg/6x6/p-down-arrow-disable.svg); }
QSlider::groove:horizontal { height: 4px; background: #e6e6e6; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #999999; border-radius: 2px; }
QSlider::add-page:horizontal { background: #e6e6e6; border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; height: 10px; margin: -4px 0px; border-radius: 6px;
    background: #FFFFFF; border: 1px solid #999999; }
QGroupBox { border: none; }
QGroupBox#previewGroupBox { color: #8b97af; }
QGroupBox#previewGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; padding: 0px; }
QPushButton#closeBtn { border: none; background: transparent; image: url(:/icons_svg/24x24/dialog-close.svg); }
QPushButton#closeBtn:hover { image: url(:/icons_svg/24x24/dialog-close-hover.svg); }
QPushButton#closeBtn:pressed { image: url(:/icons_svg/24x24/dialog-close-pressed.svg); }
QPushButton#btnOk { background: #FFFFFF; color: #36425A; }
QPushButton#btnOk:hover { background: #F2F3F5; }
QPushButton#btnOk:pressed { background: #E6E8EC; }
QPushButton#btnOk:disabled { color: #B4B9C4; }
QPushButton#btnCancel { background: #FFFFFF; border: 1px solid #CCCCCC; border-radius: 3px;
    padding: 6px 12px; color: #333333; }
QPushButton#btnCancel:hover { background: #F2F2F2; border-color: #B3B3B3; }
QPushButton#btnCancel:pressed { background: #E6E6E6; border-color: #999999; }
QPushButton#browsePushBth { background: #FFFFFF; border: 1px solid #cccccc; border-radius: 2px; color: rgb(54, 66, 90); }
QPushButton#browsePushBth:hover { background: #F2F2F2; }
QPushButton#browsePushBth:disabled { color: rgba(54, 66, 90, 51); }
)";

QString pageButtonStyle(const QString &name)
{
    const QString base = QStringLiteral(":/icons_svg/14x14/") + name;
    return QStringLiteral("QPushButton { border: none; background: transparent; image: url(%1.svg); }"
                          "QPushButton:hover { image: url(%1-hover.svg); }"
                          "QPushButton:pressed { image: url(%1-pressed.svg); }"
                          "QPushButton:disabled { image: url(%1-disabled.svg); }")
        .arg(base);
}

// Stretches sideways. The width is only a preferred size that may shrink to nothing, so a large
// value does not push a fixed-size parent wider; the height is a real minimum. The layout it is
// added to takes ownership.
QSpacerItem *hSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The upright counterpart of hSpacer(): the height may shrink or grow, and the width is the
// minimum.
QSpacerItem *vSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// Creates a child widget that its parent owns and gives it an object name. The names do real work:
// the style sheet selects widgets by them, and the dialog's slotChangeRotate() and eventFilter()
// compare them. A changed name silently loses its style or its behaviour.
template <class T>
T *make(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The layout is created without a parent, so the caller must set it on a widget or add it to
// another layout, which then owns it. The default spacing of -1 leaves the distance to the widget
// style.
template <class L>
L *makeLayout(const char *name, int spacing = -1)
{
    auto *l = new L();
    l->setObjectName(QString::fromLatin1(name));
    if (spacing >= 0)
        l->setSpacing(spacing);
    return l;
}

// Both limits are inclusive. Without an explicit range a QSpinBox allows 0 to 99 only and would
// cut off larger or negative values when they are set.
QSpinBox *makeSpin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *spin = make<QSpinBox>(parent, name);
    spin->setFixedSize(66, 28);
    spin->setRange(minimum, maximum);
    return spin;
}

// Creates the list with the given number of empty entries. retranslateUi() later sets the texts by
// index, and setItemText() does nothing for an index that does not exist, so the count here has to
// match the texts there. With 0 the list stays empty until prepareControls() adds its entries.
KxPdfTouchComboBox *makeCombo(QWidget *parent, const char *name, int w, int h, int items)
{
    auto *combo = make<KxPdfTouchComboBox>(parent, name);
    combo->setFixedSize(w, h);
    for (int i = 0; i < items; ++i)
        combo->addItem(QString());
    if (items > 0)
        combo->setProperty(kUse7xSize, true);
    return combo;
}

// The size is fixed, so a longer translation is cut off and does not push the neighbouring widgets
// aside.
QLabel *makeLabel(QWidget *parent, const char *name, int w, int h)
{
    auto *label = make<QLabel>(parent, name);
    label->setFixedSize(w, h);
    return label;
}

// The form's texts belong to the dialog's translation context; written out in full
// so that the translators' tools file them there too.
QString tr(const char *text)
{
    return QCoreApplication::translate("KxPdfBackGroundDlg", text);
}

} // namespace

// Builds the whole widget tree and is meant to run once per form. The dialog is a column: a top
// gap, the title bar, the body and a bottom strip. The body puts three setting groups on the left
// beside the preview and buttons on the right. All sizes are fixed pixel values that add up, so a
// change of one row usually needs a matching change of its box. The texts come last, through
// retranslateUi().
void KxPdfBackGroundDlgForm::setupUi(QDialog *dialog)
{
    // The white background rule of the sheet selects the dialog by this name. A caller that has
    // named the dialog itself keeps its name and does not get that rule.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("KxPdfBackGroundDlg"));
    dialog->setFixedSize(690, 537);
    dialog->setStyleSheet(QString::fromUtf8(kDialogStyle));
    QPalette palette = dialog->palette();
    // The same grey as #808080 in the sheet, for whatever is drawn from the palette and not from
    // the sheet.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(128, 128, 128));
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    dialog->setPalette(palette);

    verticalLayout_8 = makeLayout<QVBoxLayout>("verticalLayout_8", 0);
    // From here on the dialog owns the layout and, through it, the spacers and nested layouts
    // added below.
    dialog->setLayout(verticalLayout_8);
    // Without margins or spacing the column is the plain sum of its parts: a 32 pixel gap, a 32
    // pixel title and a 32 pixel bottom strip leave 537 - 96 = 441 for the body.
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    // Serves as vertical space although it is made with hSpacer(): the height of 32 is the part
    // that cannot shrink, while the width of 1000 may.
    verticalSpacer_top = hSpacer(1000, 32);
    verticalLayout_8->addItem(verticalSpacer_top);

    // Title bar.
    title_widget = make<QWidget>(dialog, "title_widget");
    title_widget->setFixedHeight(32);
    horizontalLayout_10 = makeLayout<QHBoxLayout>("horizontalLayout_10");
    title_widget->setLayout(horizontalLayout_10);
    horizontalLayout_10->setContentsMargins(40, 0, 40, 0);
    hintlabel = make<QLabel>(title_widget, "hintlabel");
    hintlabel->setFixedWidth(91);
    horizontalLayout_10->addWidget(hintlabel);
    // Takes the free width of the title bar and so keeps linkWidget and the close button at the
    // right edge.
    horizontalSpacer_title = hSpacer(1000, 20);
    horizontalLayout_10->addItem(horizontalSpacer_title);
    linkWidget = make<QWidget>(title_widget, "linkWidget");
    horizontalLayout_10->addWidget(linkWidget);
    closeBtn = make<QPushButton>(title_widget, "closeBtn");
    closeBtn->setFixedSize(24, 24);
    // The cross is an image from the style sheet, chosen by the button's name, not an icon; the
    // empty icon size reserves no room for one.
    closeBtn->setIconSize(QSize(0, 0));
    horizontalLayout_10->addWidget(closeBtn);
    verticalLayout_8->addWidget(title_widget);

    // Body: settings on the left, preview and buttons on the right.
    widget_2 = make<QWidget>(dialog, "widget_2");
    horizontalLayout_7 = makeLayout<QHBoxLayout>("horizontalLayout_7", 0);
    widget_2->setLayout(horizontalLayout_7);
    // Side margins of 40 leave 690 - 80 = 610. The right column is fixed at 224, so the left one
    // gets 386; its boxes are 362 wide, which makes a gap of 24 between the columns. In height,
    // 441 less the top margin of 10 leaves 431, just enough for the right column's 430.
    horizontalLayout_7->setContentsMargins(40, 10, 40, 0);

    widget_1 = make<QWidget>(widget_2, "widget_1");
    // The three boxes are 83, 115 and 169 high. With two gaps of 18 that makes 403 of the 431
    // available, and the spacer at the end takes the rest.
    verticalLayout_5 = makeLayout<QVBoxLayout>("verticalLayout_5", 18);
    widget_1->setLayout(verticalLayout_5);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);

    // Source.
    sourceGroupBox = make<QGroupBox>(widget_1, "sourceGroupBox");
    // The rows need 82 of the 83 pixels: 20 for the heading, twice 28 for the sources and two gaps
    // of 3.
    sourceGroupBox->setFixedSize(362, 83);
    // The box's own title stays empty and the heading is a separate label, so no room is kept
    // above the content. The other two boxes on the left are built the same way.
    sourceGroupBox->setStyleSheet(QStringLiteral("QGroupBox { margin-top: 0px; }"));
    verticalLayout = makeLayout<QVBoxLayout>("verticalLayout", 3);
    sourceGroupBox->setLayout(verticalLayout);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_15 = makeLayout<QHBoxLayout>("horizontalLayout_15", 0);
    sourceGroupTitle = makeLabel(sourceGroupBox, "sourceGroupTitle", 100, 20);
    sourceGroupTitle->setStyleSheet(QStringLiteral("color: #8b97af;"));
    horizontalLayout_15->addWidget(sourceGroupTitle);
    // Above the page field, in the row's free space.
    pdfPageErrorLabel = makeLabel(sourceGroupBox, "pdfPageErrorLabel", 250, 20);
    pdfPageErrorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts hidden; it is meant for a page number that the chosen PDF file does not have.
    pdfPageErrorLabel->setVisible(false);
    horizontalLayout_15->addWidget(pdfPageErrorLabel);
    // Heading and error text take 350 of the 362 pixels, which leaves 12 here. While the error is
    // hidden the spacer fills the row instead, so the heading stays at the left.
    horizontalSpacer_source = hSpacer(260, 20);
    horizontalLayout_15->addItem(horizontalSpacer_source);
    verticalLayout->addLayout(horizontalLayout_15);
    horizontalLayout_2 = makeLayout<QHBoxLayout>("horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(-1, -1, -1, 0);
    // This button and picRadioBtn have the same parent, so Qt lets only one of them be checked.
    // Neither is checked here; that is left to the code that fills the form.
    colorRadioBtn = make<QRadioButton>(sourceGroupBox, "colorRadioBtn");
    colorRadioBtn->setFixedSize(79, 28);
    horizontalLayout_2->addWidget(colorRadioBtn);
    colorComboBox = make<KPdfBgColorCombobox>(sourceGroupBox, "colorComboBox");
    colorComboBox->setFixedSize(150, 28);
    // Lasts only until prepareControls(), which gives this list another sheet; setStyleSheet()
    // replaces the earlier text and does not add to it.
    colorComboBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_2->addWidget(colorComboBox);
    horizontalSpacer_color = hSpacer(40, 20);
    horizontalLayout_2->addItem(horizontalSpacer_color);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_3 = makeLayout<QHBoxLayout>("horizontalLayout_3");
    picRadioBtn = make<QRadioButton>(sourceGroupBox, "picRadioBtn");
    picRadioBtn->setFixedSize(79, 28);
    horizontalLayout_3->addWidget(picRadioBtn);
    filePathLineEdit = make<QLineEdit>(sourceGroupBox, "filePathLineEdit");
    // Only the height is fixed. The width gives way when the page field appears beside it and
    // grows back when that field is hidden.
    filePathLineEdit->setFixedHeight(28);
    filePathLineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    filePathLineEdit->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_3->addWidget(filePathLineEdit);
    pdfPageSpinBox = make<QSpinBox>(sourceGroupBox, "pdfPageSpinBox");
    pdfPageSpinBox->setFixedSize(56, 28);
    // Page numbers count from 1. The upper limit is a wide general one, not the page count of a
    // chosen file, so a number the file lacks can be entered and is refused later.
    pdfPageSpinBox->setRange(1, 99999);
    pdfPageSpinBox->setValue(1);
    // No PDF file is chosen yet, so there is no page to ask for. A hidden widget takes no room in
    // the row.
    pdfPageSpinBox->setVisible(false);
    horizontalLayout_3->addWidget(pdfPageSpinBox);
    browsePushBth = make<QPushButton>(sourceGroupBox, "browsePushBth");
    browsePushBth->setFixedSize(78, 28);
    // changeInputType() enables the button when the user switches to the picture source. The W key
    // in the dialog's keyPressEvent() follows this state too.
    browsePushBth->setEnabled(false);
    browsePushBth->setCheckable(false);
    browsePushBth->setStyleSheet(QStringLiteral("border-bottom: 2px solid #cccccc;"));
    QPalette browsePalette = browsePushBth->palette();
    browsePalette.setColor(QPalette::ButtonText, QColor(54, 66, 90));
    browsePalette.setColor(QPalette::Button, Qt::white);
    // An alpha of 51 out of 255 is 20 percent, the same faded colour that the sheet gives the
    // disabled button.
    browsePalette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(54, 66, 90, 51));
    browsePushBth->setPalette(browsePalette);
    horizontalLayout_3->addWidget(browsePushBth);
    verticalLayout->addLayout(horizontalLayout_3);
    verticalLayout_5->addWidget(sourceGroupBox);

    // Surface.
    surfaceGroupBox = make<QGroupBox>(widget_1, "surfaceGroupBox");
    // The rows need 113 of the 115 pixels: a heading of 20, three rows of 28 and three gaps of 3.
    surfaceGroupBox->setFixedSize(362, 115);
    surfaceGroupBox->setStyleSheet(QStringLiteral("QGroupBox { margin-top: 0px; }"));
    verticalLayout_3 = makeLayout<QVBoxLayout>("verticalLayout_3", 3);
    surfaceGroupBox->setLayout(verticalLayout_3);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_16 = makeLayout<QHBoxLayout>("horizontalLayout_16", 0);
    surfaceGroupTitle = makeLabel(surfaceGroupBox, "surfaceGroupTitle", 100, 20);
    surfaceGroupTitle->setStyleSheet(QStringLiteral("color: #8b97af;"));
    horizontalLayout_16->addWidget(surfaceGroupTitle);
    horizontalSpacer_surface = hSpacer(260, 20);
    horizontalLayout_16->addItem(horizontalSpacer_surface);
    verticalLayout_3->addLayout(horizontalLayout_16);
    horizontalLayout_4 = makeLayout<QHBoxLayout>("horizontalLayout_4");
    RotateLabel = makeLabel(surfaceGroupBox, "RotateLabel", 36, 20);
    horizontalLayout_4->addWidget(RotateLabel);
    // Four empty entries, filled in retranslateUi(). slotChangeRotate() compares the current index
    // with kRotationCustomItem, so the order of the entries is part of the logic, not just of the
    // display.
    rotateComboBox = makeCombo(surfaceGroupBox, "rotateComboBox", 150, 28, 4);
    rotateComboBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_4->addWidget(rotateComboBox);
    // The range is wider than the accepted angles on purpose of nothing here: slotChangeRotate()
    // does the limiting to one full turn.
    rotateSpinBox = makeSpin(surfaceGroupBox, "rotateSpinBox", -1000, 1000);
    rotateSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // When editing ends on an incomplete entry, such as a lone minus sign, the last valid angle
    // comes back and not the nearest permitted one.
    rotateSpinBox->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    rotateSpinBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_4->addWidget(rotateSpinBox);
    // Size and image are provisional: prepareControls() replaces them with a 20 by 20 pixmap and
    // makes the icon clickable.
    label_3 = makeLabel(surfaceGroupBox, "label_3", 14, 14);
    label_3->setStyleSheet(QStringLiteral("image: url(:/icons/16x16/pdfbackground_wari.svg); padding: 2px;"));
    horizontalLayout_4->addWidget(label_3);
    horizontalSpacer_rotate = hSpacer(100, 20);
    horizontalLayout_4->addItem(horizontalSpacer_rotate);
    verticalLayout_3->addLayout(horizontalLayout_4);
    horizontalLayout_5 = makeLayout<QHBoxLayout>("horizontalLayout_5", 8);
    label_7 = makeLabel(surfaceGroupBox, "label_7", 60, 20);
    horizontalLayout_5->addWidget(label_7);
    tranHslider = make<QSlider>(surfaceGroupBox, "tranHslider");
    tranHslider->setOrientation(Qt::Horizontal);
    // The row is exactly full: 60 for the label, 220 for the slider and 66 for the spin box, with
    // two gaps of 8, make the 362 of the box. The spacer after them gets nothing.
    tranHslider->setFixedSize(220, 16);
    // Must stay equal to the range of transSpinBox. makeConnections() copies each value to the
    // other control, and a narrower range on one side would cut the value and send the cut one
    // back.
    tranHslider->setRange(0, 100);
    tranHslider->setValue(50);
    // A widget's own sheet takes precedence over the dialog's, so the filled part and the handle's
    // edge are #808080 here instead of the general #999999.
    tranHslider->setStyleSheet(
        QStringLiteral("QSlider::sub-page:horizontal { background: #808080; border-radius: 2px; }"
                       "QSlider::handle:horizontal { width: 10px; height: 10px; margin: -4px 0px; border-radius: 6px;"
                       " background: #FFFFFF; border: 1px solid #808080; }"));
    horizontalLayout_5->addWidget(tranHslider);
    transSpinBox = makeSpin(surfaceGroupBox, "transSpinBox", 0, 100);
    horizontalLayout_5->addWidget(transSpinBox);
    horizontalSpacer_trans = hSpacer(120, 20);
    horizontalLayout_5->addItem(horizontalSpacer_trans);
    verticalLayout_3->addLayout(horizontalLayout_5);
    horizontalLayout_14 = makeLayout<QHBoxLayout>("horizontalLayout_14");
    checkBox = make<QCheckBox>(surfaceGroupBox, "checkBox");
    checkBox->setFixedSize(120, 28);
    checkBox->setIconSize(QSize(34, 34));
    checkBox->setChecked(false);
    horizontalLayout_14->addWidget(checkBox);
    // A percentage of the page, from 0 to 1000, so a background larger than the page can be set.
    // The field follows checkBox through updatePageProSpinBoxState().
    pageProSpinBox = makeSpin(surfaceGroupBox, "pageProSpinBox", 0, 1000);
    horizontalLayout_14->addWidget(pageProSpinBox);
    horizontalSpacer_pagePro = hSpacer(40, 20);
    horizontalLayout_14->addItem(horizontalSpacer_pagePro);
    verticalLayout_3->addLayout(horizontalLayout_14);
    verticalLayout_5->addWidget(surfaceGroupBox);

    // Position and pages.
    locateGroupBox = make<QGroupBox>(widget_1, "locateGroupBox");
    // The six rows come to 167 of the 169 pixels: 20 for the heading, four times 28, 20 for the
    // error row and five gaps of 3.
    locateGroupBox->setFixedSize(362, 169);
    locateGroupBox->setStyleSheet(QStringLiteral("QGroupBox { margin-top: 0px; }"));
    verticalLayout_4 = makeLayout<QVBoxLayout>("verticalLayout_4", 3);
    locateGroupBox->setLayout(verticalLayout_4);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_17 = makeLayout<QHBoxLayout>("horizontalLayout_17", 0);
    locateGroupTitle = makeLabel(locateGroupBox, "locateGroupTitle", 100, 20);
    locateGroupTitle->setStyleSheet(QStringLiteral("color: #8b97af;"));
    horizontalLayout_17->addWidget(locateGroupTitle);
    horizontalSpacer_locate = hSpacer(260, 20);
    horizontalLayout_17->addItem(horizontalSpacer_locate);
    verticalLayout_4->addLayout(horizontalLayout_17);
    horizontalLayout_8 = makeLayout<QHBoxLayout>("horizontalLayout_8", 4);
    label_8 = makeLabel(locateGroupBox, "label_8", 68, 20);
    horizontalLayout_8->addWidget(label_8);
    // Created without entries, like hAlienCbox1 below; prepareControls() adds them already
    // translated, so retranslateUi() leaves both lists alone.
    vAlienCbox1 = makeCombo(locateGroupBox, "vAlienCbox1", 148, 28, 0);
    vAlienCbox1->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_8->addWidget(vAlienCbox1);
    // Negative offsets are allowed. The row of label, list, offset and unit takes 68 + 148 + 66 +
    // 66 and three gaps of 4, which is 360 of the 362 pixels.
    verSpinBox = makeSpin(locateGroupBox, "verSpinBox", -1000, 1000);
    horizontalLayout_8->addWidget(verSpinBox);
    // The six entries match the units table in retranslateUi(). horiUnitComboBox needs the same
    // entries in the same order, because makeConnections() copies the index from one list to the
    // other.
    verUnitComboBox = makeCombo(locateGroupBox, "verUnitComboBox", 66, 28, 6);
    verUnitComboBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_8->addWidget(verUnitComboBox);
    verticalLayout_4->addLayout(horizontalLayout_8);
    horizontalLayout_9 = makeLayout<QHBoxLayout>("horizontalLayout_9", 4);
    label_9 = makeLabel(locateGroupBox, "label_9", 68, 20);
    horizontalLayout_9->addWidget(label_9);
    hAlienCbox1 = makeCombo(locateGroupBox, "hAlienCbox1", 148, 28, 0);
    hAlienCbox1->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_9->addWidget(hAlienCbox1);
    horiSpinBox = makeSpin(locateGroupBox, "horiSpinBox", -1000, 1000);
    horizontalLayout_9->addWidget(horiSpinBox);
    horiUnitComboBox = makeCombo(locateGroupBox, "horiUnitComboBox", 66, 28, 6);
    horiUnitComboBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_9->addWidget(horiUnitComboBox);
    verticalLayout_4->addLayout(horizontalLayout_9);
    horizontalLayout_6 = makeLayout<QHBoxLayout>("horizontalLayout_6", 4);
    label = makeLabel(locateGroupBox, "label", 68, 20);
    horizontalLayout_6->addWidget(label);
    // The dialog casts the index of this list straight to ApplyRangeKind, so entries must not be
    // reordered or inserted without changing that enumeration. The width fills the row: 68 + 4 +
    // 290 = 362.
    applyComboBox = makeCombo(locateGroupBox, "applyComboBox", 290, 28, 4);
    applyComboBox->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_6->addWidget(applyComboBox);
    verticalLayout_4->addLayout(horizontalLayout_6);
    horizontalLayout_11 = makeLayout<QHBoxLayout>("horizontalLayout_11", 3);
    // The left margin of 72 is the 68 of the label above plus the gap of 4, so the page field
    // starts right under the list of ranges. The widgets of this row are shown for a custom range
    // only.
    horizontalLayout_11->setContentsMargins(72, 0, -1, 0);
    inputpage = make<QLineEdit>(locateGroupBox, "inputpage");
    inputpage->setFixedSize(134, 28);
    inputpage->setContextMenuPolicy(Qt::NoContextMenu);
    inputpage->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    horizontalLayout_11->addWidget(inputpage);
    labelPageCount = makeLabel(locateGroupBox, "labelPageCount", 52, 20);
    horizontalLayout_11->addWidget(labelPageCount);
    labelExample = makeLabel(locateGroupBox, "labelExample", 82, 20);
    horizontalLayout_11->addWidget(labelExample);
    label_2 = makeLabel(locateGroupBox, "label_2", 16, 16);
    label_2->setMargin(4);
    label_2->setStyleSheet(QStringLiteral("image: url(:/icons/16x16/pdfbackground_wari.svg); padding: 2px;"));
    horizontalLayout_11->addWidget(label_2);
    verticalLayout_4->addLayout(horizontalLayout_11);
    horizontalLayout_12 = makeLayout<QHBoxLayout>("horizontalLayout_12");
    // Stays without text and serves as an indent that moves the error icon and message under the
    // page field. As it stays visible, the row keeps its height while the error is hidden, and
    // nothing jumps when it appears.
    label_4 = makeLabel(locateGroupBox, "label_4", 66, 20);
    horizontalLayout_12->addWidget(label_4);
    label_6 = makeLabel(locateGroupBox, "label_6", 16, 16);
    label_6->setStyleSheet(QStringLiteral("image: url(:/icons/16x16/pdfbackground_err.svg);"));
    horizontalLayout_12->addWidget(label_6);
    labelErrorInfo_2 = make<QLabel>(locateGroupBox, "labelErrorInfo_2");
    labelErrorInfo_2->setFixedWidth(100);
    horizontalLayout_12->addWidget(labelErrorInfo_2);
    horizontalSpacer_error = hSpacer(188, 20);
    horizontalLayout_12->addItem(horizontalSpacer_error);
    verticalLayout_4->addLayout(horizontalLayout_12);
    // Only about 2 pixels are left for it while all rows show. When the custom page row is hidden,
    // its 28 pixels and one gap of 3 go here, so the rows above keep their distance and do not
    // spread out.
    verticalSpacer_locate = vSpacer(80, 28);
    verticalLayout_4->addItem(verticalSpacer_locate);
    verticalLayout_5->addWidget(locateGroupBox);
    // Asks for 84 pixels but shrinks to the 28 that the three boxes leave free (431 - 403).
    verticalSpacer_left = vSpacer(20, 84);
    verticalLayout_5->addItem(verticalSpacer_left);
    horizontalLayout_7->addWidget(widget_1);

    // Preview and buttons.
    widget = make<QWidget>(widget_2, "widget");
    // The preview box of 386 and the button row of 32 take 418 of the 430 pixels. The remaining 12
    // are for the gap, whose size comes from the widget style, and for the spacer.
    widget->setFixedSize(224, 430);
    verticalLayout_6 = makeLayout<QVBoxLayout>("verticalLayout_6");
    widget->setLayout(verticalLayout_6);
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    previewGroupBox = make<QGroupBox>(widget, "previewGroupBox");
    previewGroupBox->setFixedSize(224, 386);
    verticalLayout_2 = makeLayout<QVBoxLayout>("verticalLayout_2", 0);
    previewGroupBox->setLayout(verticalLayout_2);
    // The 29 pixels at the top are for the title, which this box draws itself, unlike the three on
    // the left. With the picture area of 318 and the button strip of 38 the box uses 385 of its
    // 386 pixels.
    verticalLayout_2->setContentsMargins(0, 29, 0, 0);
    // The dialog hands this label to KxPdfBackGroundPreview, which shows the rendered page in it.
    previewLable = makeLabel(previewGroupBox, "previewLable", 224, 318);
    previewLable->setStyleSheet(QStringLiteral("border: 1px solid #cccccc; border-radius: 2px;"));
    verticalLayout_2->addWidget(previewLable);
    widget_3 = make<QWidget>(previewGroupBox, "widget_3");
    widget_3->setFixedSize(224, 38);
    horizontalLayout_28 = makeLayout<QHBoxLayout>("horizontalLayout_28", 8);
    widget_3->setLayout(horizontalLayout_28);
    // Margins of 6 leave 212 pixels. Four buttons of 14 and two fields of 48 take 152, the five
    // gaps of 8 take 40, and the four spacers share the last 20.
    horizontalLayout_28->setContentsMargins(6, 1, 6, 0);
    horizontalSpacer_pagesLeft = hSpacer(0, 24);
    horizontalLayout_28->addItem(horizontalSpacer_pagesLeft);
    // Relies on widget_3, so that strip has to be created first. The picture comes from the
    // button's own sheet, which holds one image for each state.
    auto pageButton = [this](const char *name, const char *icon) {
        auto *button = make<QPushButton>(widget_3, name);
        button->setFixedSize(14, 14);
        button->setIconSize(QSize(16, 16));
        button->setStyleSheet(pageButtonStyle(QString::fromLatin1(icon)));
        return button;
    };
    jumpToFirstPapeBtn = pageButton("jumpToFirstPapeBtn", "page-begin");
    jumpToFirstPapeBtn->setFocusPolicy(Qt::StrongFocus);
    horizontalLayout_28->addWidget(jumpToFirstPapeBtn);
    jumpToPrePapeBtn = pageButton("jumpToPrePapeBtn", "page-previous");
    horizontalLayout_28->addWidget(jumpToPrePapeBtn);
    horizontalSpacer_pagesBefore = hSpacer(21, 20);
    horizontalLayout_28->addItem(horizontalSpacer_pagesBefore);
    // Gets its validator in setupControls(), when the page count is known; until then any text is
    // accepted.
    jumpToCustomPapeEditText = make<QLineEdit>(widget_3, "jumpToCustomPapeEditText");
    jumpToCustomPapeEditText->setFixedSize(48, 22);
    jumpToCustomPapeEditText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    jumpToCustomPapeEditText->setStyleSheet(QStringLiteral(
        "border-radius: 4px; border: 1px solid rgba(54, 66, 90, 77); color: #36425A; padding-right: 4px;"));
    horizontalLayout_28->addWidget(jumpToCustomPapeEditText);
    totalPapeCountLabel = makeLabel(widget_3, "totalPapeCountLabel", 48, 22);
    totalPapeCountLabel->setStyleSheet(QStringLiteral("color: #4f5d79;"));
    horizontalLayout_28->addWidget(totalPapeCountLabel);
    horizontalSpacer_pagesAfter = hSpacer(20, 20);
    horizontalLayout_28->addItem(horizontalSpacer_pagesAfter);
    jumpToNextPapeBtn = pageButton("jumpToNextPapeBtn", "page-next");
    horizontalLayout_28->addWidget(jumpToNextPapeBtn);
    jumpToLastPapeBtn = pageButton("jumpToLastPapeBtn", "page-end");
    horizontalLayout_28->addWidget(jumpToLastPapeBtn);
    horizontalSpacer_pagesRight = hSpacer(0, 24);
    horizontalLayout_28->addItem(horizontalSpacer_pagesRight);
    verticalLayout_2->addWidget(widget_3);
    verticalLayout_6->addWidget(previewGroupBox);
    verticalSpacer_right = vSpacer(20, 100);
    verticalLayout_6->addItem(verticalSpacer_right);
    widget_4 = make<QWidget>(widget, "widget_4");
    widget_4->setMinimumHeight(32);
    horizontalLayout_19 = makeLayout<QHBoxLayout>("horizontalLayout_19", 12);
    widget_4->setLayout(horizontalLayout_19);
    horizontalLayout_19->setContentsMargins(0, 0, 0, 0);
    // Takes the spare width at the left, which keeps both buttons at the right edge.
    horizontalSpacer_buttons = hSpacer(40, 20);
    horizontalLayout_19->addItem(horizontalSpacer_buttons);
    btnOk = make<QPushButton>(widget_4, "btnOk");
    btnOk->setFixedSize(80, 32);
    btnOk->setStyleSheet(QStringLiteral("border-radius: 4px; border: 1px solid rgba(54, 66, 90, 77);"));
    horizontalLayout_19->addWidget(btnOk);
    btnCancel = make<QPushButton>(widget_4, "btnCancel");
    // Unlike btnOk, this button may grow with a longer translation. At the sizes set here the row
    // leaves it 224 - 80 - 12 = 132 pixels.
    btnCancel->setMinimumSize(80, 32);
    btnCancel->setMaximumSize(150, 32);
    QPalette cancelPalette = btnCancel->palette();
    cancelPalette.setColor(QPalette::ButtonText, QColor(0x33, 0x33, 0x33));
    cancelPalette.setColor(QPalette::Button, Qt::white);
    cancelPalette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xCC, 0xCC, 0xCC));
    btnCancel->setPalette(cancelPalette);
    horizontalLayout_19->addWidget(btnCancel);
    verticalLayout_6->addWidget(widget_4);
    horizontalLayout_7->addWidget(widget);
    verticalLayout_8->addWidget(widget_2);

    // An empty strip that keeps the lower edge of the dialog clear.
    widget_7 = make<QWidget>(dialog, "widget_7");
    widget_7->setFixedHeight(32);
    verticalLayout_8->addWidget(widget_7);

    // The labels' texts contain an ampersand, and a QLabel turns that into a shortcut only if it
    // has a buddy; otherwise the ampersand itself would be shown. In the source texts, Alt+Y moves
    // the focus to the slider.
    label_7->setBuddy(tranHslider);
    label_8->setBuddy(vAlienCbox1);
    label_9->setBuddy(hAlienCbox1);
    label->setBuddy(applyComboBox);

    // Has to come after the last widget is created, because it sets a text on nearly all of them
    // without checking the pointers.
    retranslateUi(dialog);
    // Both lists must start on the same unit, since the link between them reacts to changes only
    // and does not even out a difference that is already there.
    verUnitComboBox->setCurrentIndex(0);
    horiUnitComboBox->setCurrentIndex(0);
}

// Sets the translated texts on widgets and list entries that must already exist. The title, page
// counts and example are only starting values here: setupControls() overwrites them, so a later
// call of this method would have to be followed by setting those again.
void KxPdfBackGroundDlgForm::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("KxPdfBackGroundDlg", "pdfbackground"));
    hintlabel->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Insert BackGround"));
    closeBtn->setText(QString());
    sourceGroupBox->setTitle(QString());
    sourceGroupTitle->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "source"));
    // The ampersand gives an Alt shortcut, here Alt+O. The single-letter keys in the dialog's
    // keyPressEvent() are separate from it: plain C selects the colour source, and those letters
    // do not follow the translation.
    colorRadioBtn->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "C&olor:"));
    colorComboBox->setToolTip(QString());
    picRadioBtn->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "&File:"));
    browsePushBth->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "bro&wse"));
    pdfPageSpinBox->setToolTip(QCoreApplication::translate("KxPdfBackGroundDlg", "Page of the PDF file"));
    surfaceGroupBox->setTitle(QString());
    surfaceGroupTitle->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "surface"));
    RotateLabel->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "rotate:"));
    rotateComboBox->setItemText(0, QCoreApplication::translate("KxPdfBackGroundDlg", "rotate90°"));
    rotateComboBox->setItemText(1, QCoreApplication::translate("KxPdfBackGroundDlg", "level"));
    rotateComboBox->setItemText(2, QCoreApplication::translate("KxPdfBackGroundDlg", "rotate-90°"));
    rotateComboBox->setItemText(3, QCoreApplication::translate("KxPdfBackGroundDlg", "Custom"));
    rotateSpinBox->setSuffix(QCoreApplication::translate("KxPdfBackGroundDlg", "°"));
    rotateSpinBox->setPrefix(QString());
    label_3->setText(QString());
    label_7->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Transparenc&y:"));
    transSpinBox->setSuffix(QCoreApplication::translate("KxPdfBackGroundDlg", " %"));
    checkBox->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "re&lativePageProportion:"));
    pageProSpinBox->setSuffix(QCoreApplication::translate("KxPdfBackGroundDlg", " %"));
    locateGroupBox->setTitle(QString());
    locateGroupTitle->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "locate"));
    label_8->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Ver&tical:"));
    label_9->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Hori&zontal:"));
    label->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "&Apply:"));
    // The position in this table is the index that both unit lists report, so new units change the
    // meaning of an index unless they are added at the end.
    static const char *const units[] = {"cm", "inch", "percent", "mm", "Pica", "point"};
    // The 6 repeats the length of the table and the entry count passed to makeCombo() for both
    // lists. All of them have to change together: a missing entry would drop its text without any
    // error.
    for (int i = 0; i < 6; ++i) {
        verUnitComboBox->setItemText(i, tr(units[i]));
        horiUnitComboBox->setItemText(i, tr(units[i]));
    }
    applyComboBox->setItemText(0, QCoreApplication::translate("KxPdfBackGroundDlg", "AllPages"));
    applyComboBox->setItemText(1, QCoreApplication::translate("KxPdfBackGroundDlg", "OddPages"));
    applyComboBox->setItemText(2, QCoreApplication::translate("KxPdfBackGroundDlg", "EvenPages"));
    applyComboBox->setItemText(3, QCoreApplication::translate("KxPdfBackGroundDlg", "Custom"));
    labelPageCount->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "/%1pages"));
    labelExample->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Example"));
    label_2->setText(QString());
    label_4->setText(QString());
    label_6->setText(QString());
    labelErrorInfo_2->setText(QString());
    previewGroupBox->setTitle(QCoreApplication::translate("KxPdfBackGroundDlg", "preview"));
    previewLable->setText(QString());
    jumpToFirstPapeBtn->setText(QString());
    jumpToPrePapeBtn->setText(QString());
    jumpToNextPapeBtn->setText(QString());
    jumpToLastPapeBtn->setText(QString());
    totalPapeCountLabel->setText(QCoreApplication::translate("KxPdfBackGroundDlg", " / 1000"));
    btnOk->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Ok"));
    btnCancel->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "Cancle"));
    // These four are exactly the lists that makeCombo() created with entries and marked true; the
    // two alignment lists never get the property.
    for (QComboBox *combo : {static_cast<QComboBox *>(rotateComboBox), static_cast<QComboBox *>(verUnitComboBox),
                             static_cast<QComboBox *>(horiUnitComboBox), static_cast<QComboBox *>(applyComboBox)})
        combo->setProperty(kUse7xSize, false);
}

// Gives the widgets a second set of names, for test tools. It is stored in a separate property, so
// the object names that the style sheet and the dialog's code depend on stay untouched. Must run
// after setupUi(), as the pointers are used without a check.
void KxPdfBackGroundDlgForm::setAutomationNames()
{
    struct SpyName
    {
        QWidget *widget;
        const char *name;
        // Set for spin boxes only, whose text is typed into a line edit inside them; null for the
        // others.
        const char *innerName;
    };
    const KxPdfBackGroundDlgForm &ui = *this;
    const SpyName names[] = {
        {ui.closeBtn, "QPushBtn_closeBtn", nullptr},
        {ui.colorRadioBtn, "QRadioBtn_color", nullptr},
        {ui.picRadioBtn, "picRadioBtn", nullptr},
        {ui.colorComboBox, "QCombox_color", nullptr},
        {ui.filePathLineEdit, "QLineEdit_filePath", nullptr},
        {ui.browsePushBth, "QPushBtn_browser", nullptr},
        {ui.pdfPageSpinBox, "QSpinBox_pdfPage", "QLineEdit_SpinPdfPage"},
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
            // The name is the one Qt gives to the line edit inside a spin box. If it is not found,
            // the spin box keeps its own name and just the inner one is missing.
            if (auto *inner = entry.widget->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit")))
                inner->setProperty("qtspyName", QString::fromLatin1(entry.innerName));
        }
    }
}

// Must run exactly once and before the form is filled: addItems() appends, so a second call would
// list each alignment twice, and filling needs the entries to be there.
void KxPdfBackGroundDlgForm::prepareControls(QDialog *dialog)
{
    // Translates at run time. The literals passed to it carry QT_TRANSLATE_NOOP, because the
    // translation tools cannot see a text that reaches translate() through a variable.
    auto text = [](const char *source) { return QCoreApplication::translate("KxPdfBackGroundDlg", source); };
    // Lets Return or Enter press the button while it has the focus. From other controls those keys
    // do not reach it, as the dialog's keyPressEvent() does not call the base class.
    btnOk->setAutoDefault(true);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    // Together with the switched-off context menu this keeps users from typing or pasting a path
    // by menu. The text is set by code, and chosenRecord() compares it with a fixed text to
    // recognise the current image.
    filePathLineEdit->setFocusPolicy(Qt::NoFocus);
    vAlienCbox1->addItems({text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Top")),
                           text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Center")),
                           text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Bottom"))});
    hAlienCbox1->addItems({text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Left")),
                           text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Center")),
                           text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "Right"))});
    applyComboBox->setCurrentIndex(ApplyAllPages);

    colorComboBox->init(nullptr, true, false);
    // The parts of the colour list are fetched after init(), and each is tested for null, so a
    // list that lacks one simply skips that setting.
    if (KGalleryGroup *automatic = colorComboBox->getAutoColor())
        automatic->setChecked(0, true, true);
    if (KGalleryGroup *snapper = colorComboBox->getSnapperColorGroup())
        snapper->setVisible(true);
    if (KAutoColorItem *automatic = colorComboBox->getAutoColorItem())
        automatic->setColor(QColor(0xff, 0xff, 0xff));
    // Replaces the sheet set in setupUi(); the rules of the dialog's sheet for lists still apply
    // wherever this one says nothing.
    colorComboBox->setStyleSheet(QStringLiteral("color: #000000;"));

    // The default delegate of a QComboBox does not honour the sheet's ::item rules, such as the
    // minimum row height of 27; this one does. setItemDelegate() does not take ownership, so the
    // dialog is made the parent.
    auto *delegate = new QStyledItemDelegate(dialog);
    for (QComboBox *combo : {static_cast<QComboBox *>(rotateComboBox), static_cast<QComboBox *>(vAlienCbox1),
                             static_cast<QComboBox *>(verUnitComboBox), static_cast<QComboBox *>(hAlienCbox1),
                             static_cast<QComboBox *>(horiUnitComboBox), static_cast<QComboBox *>(applyComboBox)})
        combo->setItemDelegate(delegate);

    const QPixmap info =
        QIcon(QStringLiteral(":/icons/16x16/watermark-info.png")).pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off);
    // The same texts appear on hovering, through these tooltips, and on a click, through the
    // dialog's eventFilter(). Both take them from tipText(), so they cannot drift apart.
    label_2->setToolTip(tipText(false));
    label_3->setToolTip(tipText(true));
    for (QLabel *icon : {label_2, label_3}) {
        // The pixmap takes over from the form's style-sheet image; both would overlap.
        icon->setStyleSheet(QString());
        // The pixmap is as large as the label, 20 by 20. The margin of 4 that label_2 has from
        // setupUi() would leave only 12 pixels for it.
        icon->setMargin(0);
        icon->setPixmap(info);
        icon->setFixedSize(20, 20);
        // Plain labels send no click signal, so the dialog watches their mouse events and tells
        // them apart by object name.
        icon->installEventFilter(dialog);
    }
}

// Returns two example lines joined by a line break. With true they explain the sign of the angle:
// 30 turns left, -120 turns right. With false they explain the page text: "1,3" names single pages
// and "5-9" a range that includes both ends.
QString KxPdfBackGroundDlgForm::tipText(bool rotation)
{
    auto text = [](const char *source) { return QCoreApplication::translate("KxPdfBackGroundDlg", source); };
    return rotation
               ? text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "input 30 means rotate 30 degrees to the left"))
                     + QLatin1Char('\n')
                     + text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "input -120 means rotate 120 degrees to the right"))
               : text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "input 1,3 means add watermark in no.1 and no.3"))
                     + QLatin1Char('\n')
                     + text(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg",
                                              "input 5-9 means add watermark in pages from no.5 to no.9"));
}

// Last touches, run at the end of setupControls() and so only if there is a document.
void KxPdfBackGroundDlgForm::finishControls()
{
    for (QGroupBox *box : {sourceGroupBox, surfaceGroupBox, locateGroupBox, previewGroupBox}) {
        // Starts from a copy of the box's font, so that family and weight stay and only the size
        // changes. A size in pixels replaces any size in points.
        QFont font = box->font();
        font.setPixelSize(14);
        box->setFont(font);
    }
    linkWidget->setFixedWidth(int(KVEXAStyle::dpiScaled(80)));
    // The host offers no learning-tips service, so linkWidget stays empty.
}
