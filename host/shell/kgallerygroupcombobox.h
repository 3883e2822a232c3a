// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerycombobox.h"

#include <QHash>

class KGalleryGroup;
class KGalleryModelTitleItem;

// A gallery combobox whose gallery is built from groups, with access keys for its rows.
class KGalleryGroupCombobox : public KGalleryComboBox
{
    Q_OBJECT
public:
    explicit KGalleryGroupCombobox(QWidget *parent = nullptr);

    // A new row group holding `item`, appended to the gallery.
    KGalleryGroup *addGroup(KGalleryModelAbstractItem *item);
    // A new group holding the title row `title`, appended to the gallery.
    KGalleryGroup *addHeaderToGroup(KGalleryModelTitleItem *title);
    void appendGroup(KGalleryGroup *group);

    const QHash<QChar, KGalleryModelAbstractItem *> &shortCutList() const { return m_shortcuts; }
    // Collects the access keys of the visible rows; the first row to claim a letter keeps it.
    virtual void resetShortCutList();

private:
    QHash<QChar, KGalleryModelAbstractItem *> m_shortcuts;
};
