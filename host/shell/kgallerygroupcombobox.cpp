// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgallerygroupcombobox.h"

#include "kgallerygroup.h"
#include "kgallerymodel.h"
#include "kgallerymodeltitleitem.h"
#include "kgalleryview.h"

// Builds the gallery from groups and keeps the access-key table in step with it. Each change the
// model reports rebuilds the table and hands it to the view, which looks up typed letters in it.
KGalleryGroupCombobox::KGalleryGroupCombobox(QWidget *parent) : KGalleryComboBox(parent)
{
    // A row shown or hidden later keeps the keys right without a call by the owner.
    connect(model(), &KGalleryModel::changed, this, [this] { resetShortCutList(); });
}

KGalleryGroup *KGalleryGroupCombobox::addGroup(KGalleryModelAbstractItem *item)
{
    auto *group = new KGalleryGroup(model());
    // The item goes in first, so the rebuild set off by appendGroup() already finds the row.
    group->addItem(item);
    appendGroup(group);
    return group;
}

KGalleryGroup *KGalleryGroupCombobox::addHeaderToGroup(KGalleryModelTitleItem *title)
{
    return addGroup(title);
}

void KGalleryGroupCombobox::appendGroup(KGalleryGroup *group)
{
    model()->addGroup(group);
}

void KGalleryGroupCombobox::resetShortCutList()
{
    // Starting afresh also drops pointers to items deleted since the last rebuild.
    m_shortcuts.clear();
    for (KGalleryGroup *group : model()->groups()) {
        if (!group->isVisible())
            continue;
        for (KGalleryModelAbstractItem *item : group->items()) {
            const QChar key = item->shortcutKey();
            if (!key.isNull() && item->isClickable() && !m_shortcuts.contains(key))
                m_shortcuts.insert(key, item);
        }
    }
    // The view holds its own copy of the table and needs the new one after each rebuild.
    view()->setShortcuts(m_shortcuts);
}
