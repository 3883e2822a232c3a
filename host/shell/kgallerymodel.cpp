// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgallerymodel.h"

#include "kgallerygroup.h"

// Keeps the groups in display order, owns groups and items as Qt children, and sends changed()
// when something shown changes. While it deletes its children, m_clearing silences the
// notifications their clean-up sends back.
KGalleryModel::KGalleryModel(QObject *parent) : QObject(parent) {}

KGalleryModel::~KGalleryModel()
{
    // Deleted here, while this is still a whole model that their clean-up may call.
    m_clearing = true;
    const QObjectList owned = children();
    for (QObject *child : owned)
        delete child;
}

void KGalleryModel::addGroup(KGalleryGroup *group)
{
    if (!group || m_groups.contains(group))
        return;
    m_groups.append(group);
    connect(group, &QObject::destroyed, this, [this, group] { m_groups.removeAll(group); });
    notifyChanged();
}

void KGalleryModel::clear()
{
    m_clearing = true;
    // A copy, because each deletion takes the child out of children().
    const QObjectList owned = children();
    for (QObject *child : owned)
        delete child;
    m_groups.clear();
    m_clearing = false;
    // Views hear of the whole clearing once, when no deleted item can be reached through the
    // groups.
    notifyChanged();
}

void KGalleryModel::notifyChanged()
{
    if (!m_clearing)
        emit changed();
}
