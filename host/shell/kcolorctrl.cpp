// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcolorctrl.h"

#include "kautocoloritem.h"
#include "kcolorgroup.h"
#include "kgallerymodel.h"
#include "kgallerymodelseparatoritem.h"
#include "kxpatternedlinesitem.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

// Supplies the rows and grids from which a colour gallery is put together, and paints a face that
// shows no colour. The add methods create their items on the gallery's own model; a derived class
// stores the returned groups in the shared group pointers.
KColorCtrl::KColorCtrl(QWidget *parent) : KGalleryGroupCombobox(parent) {}

KColorCtrl::~KColorCtrl() = default;

KGalleryGroup *KColorCtrl::addAutoFillColor(const QString &text)
{
    return addGroup(new KAutoColorItem(text, model()));
}

KColorGroup *KColorCtrl::addNewColorGroup(int columns)
{
    auto *group = new KColorGroup(model(), columns);
    appendGroup(group);
    return group;
}

KGalleryGroup *KColorCtrl::addSeparator()
{
    return addGroup(new KGalleryModelSeparatorItem(model()));
}

KGalleryGroup *KColorCtrl::addPatterndLinesItem(const QString &text)
{
    return addGroup(new KxPatternedLinesItem(text, model()));
}

KAutoColorItem *KColorCtrl::getAutoColorItem() const
{
    // The automatic row is item 0 of its group. The result is null before the group is built, or
    // if that item is of another kind.
    return m_autoColorGroup ? qobject_cast<KAutoColorItem *>(m_autoColorGroup->item(0)) : nullptr;
}

void KColorCtrl::setSelfDraw(bool selfDraw)
{
    m_selfDraw = selfDraw;
    // The flag decides which face is painted, so a change needs a repaint.
    update();
}

void KColorCtrl::paintEvent(QPaintEvent *)
{
    // The plain face: the style's combobox frame and arrow, without a colour.
    QPainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    // An open popup makes the style draw the face as switched on.
    if (isPopupVisible())
        option.state |= QStyle::State_On;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}
