// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class KGalleryModel;
class KGalleryModelAbstractItem;

// A run of gallery items shown together: one row each, or a grid of `columns` cells.
// A group forwards the clicks of its items as its own itemClick. Owned by the model.
class KGalleryGroup : public QObject
{
    Q_OBJECT
public:
    // `columns` 0 lays the items out as rows.
    KGalleryGroup(KGalleryModel *model, int columns = 0);
    ~KGalleryGroup() override;

    KGalleryModel *model() const;
    int columns() const { return m_columns; }
    const QList<KGalleryModelAbstractItem *> &items() const { return m_items; }
    KGalleryModelAbstractItem *item(int index) const;
    void addItem(KGalleryModelAbstractItem *item);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Checks item `index` and unchecks the others (or just unchecks it); with `notify`
    // the item's click is reported as if the user had clicked it.
    void setChecked(int index, bool checked, bool notify);
    int checkedIndex() const;

signals:
    void itemClick(KGalleryModelAbstractItem *item);

private:
    QList<KGalleryModelAbstractItem *> m_items; // owned by the model
    int m_columns;
    bool m_visible = true;
};
