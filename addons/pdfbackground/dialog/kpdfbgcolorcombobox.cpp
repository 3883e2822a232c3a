// SPDX-License-Identifier: GPL-3.0-or-later
#include "kpdfbgcolorcombobox.h"

#include "shell/drawingcolor.h"
#include "shell/kautocoloritem.h"
#include "shell/kcolorgroup.h"
#include "shell/kdrawhelpfunc.h"
#include "shell/kgallerymodeltitleitem.h"
#include "shell/kvexastyle.h"
#include "shell/kxfilleffectitem.h"
#include "shell/kxmorecoloritem.h"
#include "shell/kxnocoloritem.h"
#include "shell/kxsnappercoloritem.h"
#include "shell/painterext.h"

#include <QIcon>

#include <cmath>

// Fills the host's colour gallery and paints the closed control. initColorItems() adds the colour
// groups in a fixed order and connects clicks to handlers of the base class, so choosing a colour
// is handled there. paintEvent() then reads the current colour back and draws the frame, the
// swatch, the colour code and the arrow on top of one another. When self-drawing is off, painting
// is left to the host's control.
KPdfBgColorCombobox::KPdfBgColorCombobox(QWidget *parent) : KColorCombobox(parent) {}

KPdfBgColorCombobox::~KPdfBgColorCombobox() = default;

const QList<QColor> &KPdfBgColorCombobox::standardColors()
{
    // A function-local static: built once, safely, on first use.
    static const QList<QColor> colors = {
        QColor(192, 0, 0),  QColor(Qt::red),     QColor(255, 192, 0), QColor(Qt::yellow), QColor(146, 208, 80),
        QColor(0, 176, 80), QColor(0, 176, 240), QColor(0, 112, 192), QColor(0, 32, 96),  QColor(112, 48, 160)};
    return colors;
}

bool KPdfBgColorCombobox::initColorItems()
{
    m_autoColorGroup = addAutoFillColor(tr("Automatic"));
    connect(m_autoColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::autoColorClicked);
    _addRecentClrs();
    _addThemeClrs();
    addHeaderToGroup(new KGalleryModelTitleItem(tr("Standard Colors"), model()));
    KColorGroup *standard = addNewColorGroup(10);
    standard->addColors(standardColors(), QStringList());
    m_standardColorGroup = standard;
    addSeparator();

    m_noColorGroup = addGroup(new KxNoColorItem(tr("No Color"), model()));
    // Built but hidden, like the fill effects, patterned lines and snapper groups below. Of these
    // four, only this one and the snapper have their clicks connected here.
    m_noColorGroup->setVisible(false);
    connect(m_noColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::noColorClicked);

    m_fillEffectsGroup = addGroup(new KxFillEffectItem(tr("&Fill effects..."), model()));
    m_fillEffectsGroup->setVisible(false);

    m_patternedLinesGroup = addPatterndLinesItem(tr("&Patterned Lines..."));
    m_patternedLinesGroup->setVisible(false);

    // Both open a dialog of their own: run them once the click has returned.
    m_moreColorGroup = addGroup(new KxMoreColorItem(tr("&More Color..."), model()));
    connect(m_moreColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::onMoreColorClicked,
            Qt::QueuedConnection);

    m_snapperColorGroup = addGroup(new KxSnapperColorItem(tr("Snapper Color(&E)"), model()));
    connect(m_snapperColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::onSnapperColorClicked,
            Qt::QueuedConnection);
    m_snapperColorGroup->setVisible(false);

    resetShortCutList();
    return true;
}

void KPdfBgColorCombobox::paintEvent(QPaintEvent *event)
{
    if (!isSelfDraw()) {
        // The call names KColorCtrl, so any painting of KColorCombobox itself is bypassed.
        KColorCtrl::paintEvent(event);
        return;
    }
    kpt::PainterExt painter(this);
    const QRect r = rect();
    const bool enabled = isEnabled();
    const int state = interactionState();

    // The save and restore pair keeps antialiasing, pen and brush of the frame from reaching the
    // swatch and the text.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::SolidLine));
    // These values are for a disabled control: grey 204 at about half opacity.
    int grey = 204, alpha = 127;
    if (enabled) {
        alpha = 255;
        // Enabled is opaque, with the grey set by the interaction state: 0 gives white (255), 1
        // gives 170, 2 gives 215 and anything else 204.
        grey = state == 0 ? 255 : state == 1 ? 170 : state == 2 ? 215 : 204;
    }
    painter.setBrush(QColor(grey, grey, grey, alpha));
    painter.drawPath(KDrawHelpFunc::getBoundPath(r, int(KVEXAStyle::dpiScaled(2.0)), state == 1 ? 3 : 15));
    painter.restore();

    const QSize swatchSize = KVEXAStyle::dpiScaledSize(QSize(14, 14));
    // Centres the swatch vertically: at scale 1 a control 24 high leaves (24 - 14) * 0.5 = 5
    // pixels above it.
    const QRect swatch(int(r.left() + KVEXAStyle::dpiScaled(7.0)),
                       int(r.top() + (r.height() - KVEXAStyle::dpiScaled(14)) * 0.5), swatchSize.width(),
                       swatchSize.height());
    const KThemeColorItem current = currentColor();
    // A disabled control shows this fixed grey instead of its colour.
    QColor fill(204, 204, 204);
    if (enabled) {
        fill = current.toQColor();
        // A chosen colour is drawn opaque even if it carries transparency; the automatic colour
        // keeps its own alpha.
        if (fill.isValid() && !current.color().isAutoColor())
            fill.setAlpha(255);
    }
    // An invalid colour has nothing to show, so the swatch is left out.
    if (fill.isValid()) {
        painter.setPen(Qt::black);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        // The corner radius stays at 1 below a scale of 2 and grows with the scale from there.
        const qreal radius = KVEXAStyle::dpi() < 2.0 ? 1.0 : KVEXAStyle::dpiScaled(1.0);
        painter.drawRoundedRect(swatch, radius, radius, Qt::AbsoluteSize);
    }

    // Taken from the current colour and not from the fill, so a disabled control with a grey
    // swatch still shows its real code.
    const QColor code = current.toQColor();
    if (code.isValid()) {
        const QRect textBox(QPoint(int(swatch.right() + KVEXAStyle::dpiScaled(8.0)), swatch.top()),
                            KVEXAStyle::dpiScaledSize(QSize(52, 14)));
        painter.save();
        QFont font = painter.font();
        // Pixel sizes are whole numbers; rounding down keeps the text from outgrowing its scaled
        // box, so 15.6 becomes 15.
        font.setPixelSize(int(std::floor(KVEXAStyle::dpiScaled(12.0))));
        painter.setFont(font);
        painter.setPen(palette().color(foregroundRole()));
        // name() gives "#c00000" for QColor(192, 0, 0); dropping the first character and raising
        // the case shows "C00000". Alpha is not part of it.
        painter.drawText(textBox, Qt::AlignCenter, code.name().mid(1).toUpper());
        painter.restore();
    }

    const QSize arrowSize = KVEXAStyle::dpiScaledSize(QSize(6, 6));
    // Placed from the right edge, so the arrow keeps its distance from it at any width.
    const QRect arrow(QPoint(int(r.right() - KVEXAStyle::dpiScaled(14)), r.center().y() - arrowSize.height() / 2 + 1),
                      arrowSize);
    const QIcon icon(enabled ? QStringLiteral(":/icons_svg/6x6/p-down-arrow.svg")
                             : QStringLiteral(":/icons_svg/6x6/p-down-arrow-disable.svg"));
    icon.paint(&painter, arrow, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}
