// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class KPdfBgColorCombobox;
class KxPdfTouchComboBox;
class QCheckBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The settings dialog's widget tree: one pointer per widget, layout and spacer, all of
// them Qt children of the dialog. The object names are what the style sheets, the event
// filter and test tools go by.
class KxPdfBackGroundDlgForm
{
public:
    // Builds the tree into `dialog`, applies the texts and selects the first unit.
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
    // The automation names (the dynamic property "qtspyName") of the controls and of
    // the line edits inside the spin boxes.
    void setAutomationNames();
    // What the dialog's controls need before they are filled: default buttons and focus,
    // the alignment items, the colour picker's automatic white, plain list delegates
    // (Qt children of `dialog`), the two tip icons (whose clicks `dialog` filters).
    void prepareControls(QDialog *dialog);
    // The text of a tip icon: the rotation's or the page text's.
    static QString tipText(bool rotation);
    // After the filling: the group titles' font, the tips link's width.
    void finishControls();

    QVBoxLayout *verticalLayout_8;
    QSpacerItem *verticalSpacer_top;
    QWidget *title_widget;
    QHBoxLayout *horizontalLayout_10;
    QLabel *hintlabel;
    QSpacerItem *horizontalSpacer_title;
    QWidget *linkWidget;
    QPushButton *closeBtn;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_7;
    QWidget *widget_1;
    QVBoxLayout *verticalLayout_5;

    QGroupBox *sourceGroupBox;
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout_15;
    QLabel *sourceGroupTitle;
    QSpacerItem *horizontalSpacer_source;
    QHBoxLayout *horizontalLayout_2;
    QRadioButton *colorRadioBtn;
    KPdfBgColorCombobox *colorComboBox;
    QSpacerItem *horizontalSpacer_color;
    QHBoxLayout *horizontalLayout_3;
    QRadioButton *picRadioBtn;
    QLineEdit *filePathLineEdit;
    QPushButton *browsePushBth;
    QSpinBox *pdfPageSpinBox;  // the page of a PDF file source; shown only for one
    QLabel *pdfPageErrorLabel; // a page the PDF file does not have

    QGroupBox *surfaceGroupBox;
    QVBoxLayout *verticalLayout_3;
    QHBoxLayout *horizontalLayout_16;
    QLabel *surfaceGroupTitle;
    QSpacerItem *horizontalSpacer_surface;
    QHBoxLayout *horizontalLayout_4;
    QLabel *RotateLabel;
    KxPdfTouchComboBox *rotateComboBox;
    QSpinBox *rotateSpinBox;
    QLabel *label_3;
    QSpacerItem *horizontalSpacer_rotate;
    QHBoxLayout *horizontalLayout_5;
    QLabel *label_7;
    QSlider *tranHslider;
    QSpinBox *transSpinBox;
    QSpacerItem *horizontalSpacer_trans;
    QHBoxLayout *horizontalLayout_14;
    QCheckBox *checkBox;
    QSpinBox *pageProSpinBox;
    QSpacerItem *horizontalSpacer_pagePro;

    QGroupBox *locateGroupBox;
    QVBoxLayout *verticalLayout_4;
    QHBoxLayout *horizontalLayout_17;
    QLabel *locateGroupTitle;
    QSpacerItem *horizontalSpacer_locate;
    QHBoxLayout *horizontalLayout_8;
    QLabel *label_8;
    KxPdfTouchComboBox *vAlienCbox1;
    QSpinBox *verSpinBox;
    KxPdfTouchComboBox *verUnitComboBox;
    QHBoxLayout *horizontalLayout_9;
    QLabel *label_9;
    KxPdfTouchComboBox *hAlienCbox1;
    QSpinBox *horiSpinBox;
    KxPdfTouchComboBox *horiUnitComboBox;
    QHBoxLayout *horizontalLayout_6;
    QLabel *label;
    KxPdfTouchComboBox *applyComboBox;
    QHBoxLayout *horizontalLayout_11;
    QLineEdit *inputpage;
    QLabel *labelPageCount;
    QLabel *labelExample;
    QLabel *label_2;
    QHBoxLayout *horizontalLayout_12;
    QLabel *label_4;
    QLabel *label_6;
    QLabel *labelErrorInfo_2;
    QSpacerItem *horizontalSpacer_error;
    QSpacerItem *verticalSpacer_locate;
    QSpacerItem *verticalSpacer_left;

    QWidget *widget;
    QVBoxLayout *verticalLayout_6;
    QGroupBox *previewGroupBox;
    QVBoxLayout *verticalLayout_2;
    QLabel *previewLable;
    QWidget *widget_3;
    QHBoxLayout *horizontalLayout_28;
    QSpacerItem *horizontalSpacer_pagesLeft;
    QPushButton *jumpToFirstPapeBtn;
    QPushButton *jumpToPrePapeBtn;
    QSpacerItem *horizontalSpacer_pagesBefore;
    QLineEdit *jumpToCustomPapeEditText;
    QLabel *totalPapeCountLabel;
    QSpacerItem *horizontalSpacer_pagesAfter;
    QPushButton *jumpToNextPapeBtn;
    QPushButton *jumpToLastPapeBtn;
    QSpacerItem *horizontalSpacer_pagesRight;
    QSpacerItem *verticalSpacer_right;
    QWidget *widget_4;
    QHBoxLayout *horizontalLayout_19;
    QSpacerItem *horizontalSpacer_buttons;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QWidget *widget_7;
};
