// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgrounddpilayout.h"

#include "kxpdfbackgrounddlgform.h"

#include "runtime/kcmc.h"
#include "shell/kdrawhelper.h"
#include "shell/kvexastyle.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>

#include <algorithm>
#include <cmath>

// Brings the settings dialog from its 96 dpi sizes to the screen's scale and then fits labels and
// buttons to their texts. adaptToHighDpi() drives the rest: style sheet, dialog size, margins,
// fixed sizes, tip icons, and last the text fitting, which builds on the scaled widths. Nothing is
// stored here; the widgets themselves carry the result. Margins and many sizes are computed from
// what the widgets hold at that moment, so a second run on the same dialog would scale them again.
bool KxPdfBackGroundDpiLayout::isHighDpi()
{
    return KVEXAStyle::dpiScaled(1.0) >= 1.2;
}

// Rewrites the numbers in place, searching on from behind each replacement. At a factor of 1.5,
// "margin: 5px 10px" becomes "margin: 7px 15px"; numbers without "px" stay as they are.
QString KxPdfBackGroundDpiLayout::dpiScaledStyleSheet(const QString &styleSheet)
{
    if (styleSheet.isEmpty() || !isHighDpi())
        return styleSheet;
    const qreal factor = KVEXAStyle::dpi();
    QString scaled = styleSheet;
    // QRegularExpression, not QRegExp: QRegExp's engine cache crashed the editor at exit.
    static const QRegularExpression pixels(QStringLiteral("\\d+?px"), QRegularExpression::CaseInsensitiveOption);
    int pos = 0;
    while (pos <= scaled.size() - 2) {
        const QRegularExpressionMatch match = pixels.match(scaled, pos);
        if (!match.hasMatch())
            break;
        const int at = match.capturedStart();
        // The two characters of "px" are left out, so the unit stays as it was written, in either
        // case.
        const int digits = match.capturedLength() - 2;
        const double value = scaled.mid(at, digits).toDouble();
        // Rounds down to a whole number: 13 at 1.25 is 16.25 and becomes "16", while 1 stays "1",
        // so hairline borders do not thicken.
        const QString replacement = QString::number(std::floor(value * factor), 'g', 6);
        scaled.replace(at, digits, replacement);
        // Counted from the new number's length, which may differ from the old one. The search goes
        // on behind the "p", so a number just scaled is not matched and scaled again.
        pos = at + replacement.size() + 1;
    }
    return scaled;
}

// Does not ask isHighDpi() itself; only the style sheet step does. The other steps apply whatever
// scale KVEXAStyle gives, so the caller decides whether to run this.
void KxPdfBackGroundDpiLayout::adaptToHighDpi(QDialog *dialog, KxPdfBackGroundDlgForm &ui)
{
    // First, because the fonts and paddings in the sheet decide the text widths and size hints
    // measured later.
    dialog->setStyleSheet(dpiScaledStyleSheet(dialog->styleSheet()));
    // Carries out a pending layout now, so that the sizes read below are laid-out ones.
    if (dialog->layout())
        dialog->layout()->activate();
    dialog->setFixedSize(KVEXAStyle::dpiScaledSize(dialog->size()));
    scaleMargins(ui);
    scaleFixedSizes(dialog, ui);
    scaleTipIcons(ui);
    // Must come last: it takes the scaled widths of the buttons and the error label as lower
    // limits.
    if (isAdjustLayoutEnabled())
        fitTexts(ui);
}

// Only the margins of the layouts listed here are scaled, not their spacing. A layout added to the
// form has to be added here too.
void KxPdfBackGroundDpiLayout::scaleMargins(KxPdfBackGroundDlgForm &ui)
{
    for (QLayout *l : std::initializer_list<QLayout *>{
             ui.verticalLayout_8, ui.horizontalLayout_10, ui.horizontalLayout_7, ui.verticalLayout_5,
             ui.verticalLayout_6, ui.verticalLayout, ui.horizontalLayout_2, ui.horizontalLayout_3, ui.verticalLayout_3,
             ui.horizontalLayout_4, ui.horizontalLayout_5, ui.horizontalLayout_14, ui.horizontalLayout_8,
             ui.horizontalLayout_9, ui.horizontalLayout_6, ui.horizontalLayout_11, ui.verticalLayout_2,
             ui.horizontalLayout_28, ui.horizontalLayout_19})
        l->setContentsMargins(KVEXAStyle::dpiScaledMargins(l->contentsMargins()));
}

void KxPdfBackGroundDpiLayout::scaleFixedSizes(QDialog *dialog, KxPdfBackGroundDlgForm &ui)
{
    // Each size is scaled once: what the steps before the sweep scaled, the sweep leaves alone.
    QSet<QWidget *> scaled{ui.btnOk, ui.btnCancel, ui.widget_1};
    // These are fixed in height only, so the width stays free for the layout. The minimum height
    // stands for the fixed one, and a fraction is cut off.
    for (QWidget *w : {ui.title_widget, static_cast<QWidget *>(ui.filePathLineEdit), ui.widget_4, ui.widget_7}) {
        w->setFixedHeight(int(KVEXAStyle::dpiScaled(w->minimumHeight())));
        scaled.insert(w);
    }
    for (QLabel *l : {ui.hintlabel, ui.labelPageCount, ui.labelErrorInfo_2, ui.labelExample}) {
        l->setFixedWidth(int(KVEXAStyle::dpiScaled(l->minimumWidth())));
        scaled.insert(l);
    }

    // The left column as laid out; before a first layout pass its size hint stands in.
    const QSize column = ui.widget_1->size().isEmpty() ? ui.widget_1->sizeHint() : ui.widget_1->size();
    // The search is recursive, so it also reaches widgets nested in other widgets.
    const QList<QWidget *> all = dialog->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (scaled.contains(w))
            continue;
        // Equal minimum and maximum sizes mark a widget fixed in both directions. One fixed in a
        // single direction, or not at all, differs and is left to the layout; child windows are
        // skipped.
        if (w->minimumSize() == w->maximumSize() && !w->isWindow())
            w->setFixedSize(KVEXAStyle::dpiScaledSize(w->minimumSize()));
    }
    // Uses the size taken before the sweep, so the children resized there cannot influence it.
    ui.widget_1->setFixedSize(KVEXAStyle::dpiScaledSize(column));
    // Starts from constants, not from the current size: at 1.5 the button becomes 120 by 45.
    // fitTexts() may still widen it.
    ui.btnOk->setFixedSize(KVEXAStyle::dpiScaledSize(QSize(80, 30)));
    ui.btnCancel->setFixedSize(KVEXAStyle::dpiScaledSize(QSize(80, 30)));
}

void KxPdfBackGroundDpiLayout::scaleTipIcons(KxPdfBackGroundDlgForm &ui)
{
    const QSize iconSize = KVEXAStyle::dpiScaledSize(QSize(20, 20));
    const QPixmap info = QIcon(QStringLiteral(":/icons/32x32/watermark-info.png")).pixmap(iconSize);
    ui.label_3->setPixmap(info);
    ui.label_2->setPixmap(info);
}

bool KxPdfBackGroundDpiLayout::isAdjustLayoutEnabled()
{
    // On unless the host turns it off: the source texts are wider than the fixed label
    // widths, which were made for the translated ones.
    return kcmc::boolValue("PdfBackGroundDlg", "adjustLayout", true);
}

void KxPdfBackGroundDpiLayout::fitTexts(KxPdfBackGroundDlgForm &ui)
{
    // TextShowMnemonic leaves the "&" of a shortcut out of the width, as the label does when
    // drawing.
    auto shownWidth = [](const QFont &font, const QString &text) {
        return QFontMetrics(font).size(Qt::TextShowMnemonic, text).width();
    };
    // The title is measured in the default font at 22 points, not in the label's own font, so a
    // change to that font does not reach this width.
    QFont titleFont;
    titleFont.setPointSize(22);
    ui.hintlabel->setFixedWidth(shownWidth(titleFont, ui.hintlabel->text()));

    // Polishing applies the style sheet's font; font() could otherwise still return the one from
    // before. label_8 is here for the eliding at the end.
    for (QWidget *w : {static_cast<QWidget *>(ui.checkBox), static_cast<QWidget *>(ui.RotateLabel),
                       static_cast<QWidget *>(ui.label_7), static_cast<QWidget *>(ui.label_8)})
        w->ensurePolished();
    ui.checkBox->setFixedWidth(shownWidth(ui.checkBox->font(), ui.checkBox->text()) + int(KVEXAStyle::dpiScaled(24)));
    ui.RotateLabel->setFixedWidth(shownWidth(ui.RotateLabel->font(), ui.RotateLabel->text())
                                  + int(KVEXAStyle::dpiScaled(10)));
    const int transWidth = shownWidth(ui.label_7->font(), ui.label_7->text());
    ui.label_7->setFixedWidth(transWidth);
    // Label and slider share 278 units, so a longer text shortens the slider: at 1.5 that is 417,
    // and a label of 100 leaves 317.
    ui.tranHslider->setFixedWidth(int(KVEXAStyle::dpiScaled(278)) - transWidth);

    const int elideWidth = int(KVEXAStyle::dpiScaled(69));
    // The page-range row and the error row are sized by their texts, so that the page
    // count, the example and the message show whole and leave room for the tip icon.
    for (QLabel *l : {ui.labelPageCount, ui.labelExample, ui.labelErrorInfo_2})
        l->ensurePolished();
    // Measures the text the label holds now, so the page count has to be set before this runs.
    ui.labelPageCount->setFixedWidth(shownWidth(ui.labelPageCount->font(), ui.labelPageCount->text())
                                     + int(KVEXAStyle::dpiScaled(4)));
    ui.labelExample->setFixedWidth(shownWidth(ui.labelExample->font(), ui.labelExample->text())
                                   + int(KVEXAStyle::dpiScaled(4)));
    // Measured by the message itself, as the label may hold another text or none at this point.
    ui.labelErrorInfo_2->setFixedWidth(
        std::max(ui.labelErrorInfo_2->minimumWidth(),
                 shownWidth(ui.labelErrorInfo_2->font(),
                            QCoreApplication::translate("KxPdfBackGroundDlg", "Please enter a valid page number"))
                     + int(KVEXAStyle::dpiScaled(4))));

    // The buttons keep their scaled width unless their text, padded by the style sheet,
    // needs more ("Abbrechen" at 1.25).
    for (QPushButton *b : {ui.btnOk, ui.btnCancel, ui.browsePushBth}) {
        b->ensurePolished();
        b->setFixedWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
    }

    const QFont labelFont = ui.label_8->font();
    // The three captions are translated again here instead of being read from the labels, so a
    // changed caption must be changed here as well. All three use label_8's font.
    KDrawHelper::setElideContent(ui.label_8, QCoreApplication::translate("KxPdfBackGroundDlg", "Ver&tical:"),
                                 elideWidth, labelFont);
    KDrawHelper::setElideContent(ui.label_9, QCoreApplication::translate("KxPdfBackGroundDlg", "Hori&zontal:"),
                                 elideWidth, labelFont);
    KDrawHelper::setElideContent(ui.label, QCoreApplication::translate("KxPdfBackGroundDlg", "&Apply:"), elideWidth,
                                 labelFont);
}
