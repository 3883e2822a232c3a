// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgallerygroup.h"

#include "kgallerymodel.h"
#include "kgallerymodelabstractitem.h"

// Holds an ordered run of items that the model owns, passes their clicks on as its own signal and
// tells the model when its contents or visibility change. The group is a Qt child of the model and
// finds it again through parent().
KGalleryGroup::KGalleryGroup(KGalleryModel *model, int columns) : QObject(model), m_columns(columns) {}

KGalleryGroup::~KGalleryGroup() = default;

KGalleryModel *KGalleryGroup::model() const
{
    // The cast holds only while the group keeps the parent given to its constructor.
    return static_cast<KGalleryModel *>(parent());
}

KGalleryModelAbstractItem *KGalleryGroup::item(int index) const
{
    return m_items.value(index, nullptr);
}

void KGalleryGroup::addItem(KGalleryModelAbstractItem *item)
{
    // A second connection for the same item would report each click twice.
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    connect(item, &KGalleryModelAbstractItem::itemClick, this, &KGalleryGroup::itemClick);
    // Items belong to the model; one deleted there leaves the group too.
    connect(item, &QObject::destroyed, this, [this, item] {
        // The item is half destroyed by now, so its pointer is only compared, not followed.
        m_items.removeAll(item);
        if (model())
            model()->notifyChanged();
    });
    if (model())
        model()->notifyChanged();
}

void KGalleryGroup::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (model())
        model()->notifyChanged();
}

void KGalleryGroup::setChecked(int index, bool checked, bool notify)
{
    // An index outside the list, such as -1, with `checked` true clears all the checks.
    for (int i = 0; i < m_items.size(); ++i) {
        if (i == index)
            m_items[i]->setChecked(checked);
        else if (checked)
            m_items[i]->setChecked(false);
    }
    // Unchecking is not reported, even with `notify`.
    if (notify && checked && item(index))
        item(index)->click();
}

int KGalleryGroup::checkedIndex() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isChecked())
            return i;
    }
    return -1;
}
